// Instruction counts of the measured steps alone: run a benchmark under
// valgrind --tool=callgrind --collect-atstart=no, and only the steps between
// `beginStep` and `endStep` are counted. Outside valgrind (or without its
// headers) the two calls cost nothing.
#ifndef KELVO_BENCH_COLLECTSTEPS_H
#define KELVO_BENCH_COLLECTSTEPS_H

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KELVO_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define KELVO_TOGGLE_COLLECT() ((void)0)
#endif

namespace KelvoBench {
inline void beginStep() { KELVO_TOGGLE_COLLECT(); }
inline void endStep() { KELVO_TOGGLE_COLLECT(); }
} // namespace KelvoBench

#endif
