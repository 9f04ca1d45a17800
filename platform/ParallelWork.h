// Independent pieces of one computation run side by side: the calling thread and a few threads
// the process keeps for it (idle in between) share the pieces. The pool threads keep what they
// set up per thread (FFT buffers, tables, memory), so a later call pays nothing of it again; a
// program that computes once and ends would spend more on setting them up than they save, so
// the pool works only once a long-lived program has started it (the equalizer engines do), and
// until then the pieces run one after the other on the caller. Results must not depend on which
// thread runs a piece: each piece writes its own slot, and the caller combines them in order
// afterwards.
#pragma once

#include <cstddef>
#include <functional>

namespace ParallelWork {

// Starts the pool's threads (once; later calls do nothing). Each runs 'setUp' first, where given:
// what the pieces it will run need per thread, made before any caller waits for them.
void Start(const std::function<void()>& setUp = {});

// Runs piece(0) .. piece(count - 1), each once, and returns when all have ended. A piece that
// throws ends the call with its exception (the first one thrown), after the others have run.
// Called from inside a piece, the pieces run one after the other on that thread.
void For(int count, const std::function<void(int)>& piece);

// The points 0 .. count - 1 of a long per-point loop cut into a few runs, span(from, to) for each
// (from < to), shared as For shares pieces. Every cut lies on a multiple of 'step' (a vector
// kernel's width, so that each point is taken the same way wherever the cuts lie), and runs are
// at least 'least' points long: a short loop is one run on the caller.
void ForSpans(size_t count, size_t step, size_t least, const std::function<void(size_t, size_t)>& span);

// How many threads work on one call once the pool is started: the caller and the pool's (1
// where the processor has one core).
int Threads();

// The CPUs this process may run on: those of its affinity, which a pinned or confined process has
// fewer of than the machine (more threads than these only take turns on them).
int UsableCpus();

} // namespace ParallelWork
