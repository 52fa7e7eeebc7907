// A working directory of its own for tests of what the repair writes into
// relative paths.
#ifndef KELVO_SCRATCHDIRECTORY_H
#define KELVO_SCRATCHDIRECTORY_H

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace KelvoTest {

// Owns: a new directory below /tmp, made the working directory with the
// given subdirectories in it. Clears when it dies: the directory and all in
// it; the previous working directory is back.
class ScratchDirectory {
public:
    explicit ScratchDirectory(std::initializer_list<const char*> subdirectories) {
        std::string pattern = "/tmp/kelvo_scratch_XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory");
        dir = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        for (const char* d : subdirectories) std::filesystem::create_directories(d);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(dir, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return dir; }

private:
    std::filesystem::path dir;
    std::filesystem::path previous;
};

} // namespace KelvoTest

#endif
