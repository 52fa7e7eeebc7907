// Standard output and error swallowed while a benchmark runs: the run's
// progress lines cost what the host's terminal makes them cost.
#ifndef KELVO_QUIETSTREAMS_H
#define KELVO_QUIETSTREAMS_H

#include <iostream>
#include <streambuf>

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Redirects std::cout and std::cerr for its lifetime.
struct Silence {
    Silence() : out(std::cout.rdbuf(&sink)), err(std::cerr.rdbuf(&sink)) {}
    ~Silence() {
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
    }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;
    NullBuffer sink;
    std::streambuf* out;
    std::streambuf* err;
};

#endif
