// Leak checks for test fixtures: a snapshot of the live counts of the
// entity classes, compared again in TearDown.
#ifndef KELVO_LIVECOUNTS_H
#define KELVO_LIVECOUNTS_H

#include "baseentity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace KelvoTest {

// Named live counter of one class level, e.g. {"Face", &Kelvo::Face::liveCount}.
using LiveCounter = std::pair<std::string, const int*>;

// Adds a class to every snapshot taken afterwards (once per name).
void trackLiveCount(const std::string& name, const int* counter);
template <class C>
void trackLiveCount(const std::string& name) {
    trackLiveCount(name, &C::liveCount);
}

// The live counts of the tracked classes (the kernel's entity levels by
// default) at construction.
class LiveCounts {
public:
    LiveCounts();
    // "Name: before -> now" for each class whose count changed; empty when
    // none did.
    std::string changes() const;
    bool unchanged() const { return changes().empty(); }

private:
    std::vector<std::pair<LiveCounter, int>> counts;
};

// Fixture base: every test is also a leak test. Derived fixtures that
// override SetUp/TearDown call these first/last. Entities a test keeps
// with `hold` are given back (newest first) before the counts are compared.
class LeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override { snapshot = LiveCounts(); }
    void TearDown() override {
        releaseHeld();
        EXPECT_EQ(snapshot.changes(), "") << "entities leaked or over-freed";
    }

    // Takes one reference for the rest of the test.
    template <class T>
    T* hold(T* e) {
        e->ref();
        held.push_back(e);
        return e;
    }
    // Gives the test's reference back early.
    void release(Kelvo::BaseEntity* e) {
        held.erase(std::find(held.begin(), held.end(), e));
        e->unref();
    }
    // Gives back every reference still held, newest first.
    void releaseHeld() {
        while (!held.empty()) {
            held.back()->unref();
            held.pop_back();
        }
    }

    LiveCounts snapshot;
    std::vector<Kelvo::BaseEntity*> held;
};

} // namespace KelvoTest

#endif
