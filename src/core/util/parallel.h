#pragma once
// Work split over the machine's cores. A computation that can be cut into
// independent parts runs them side by side; each part writes only what is
// its own, so the result is the same as one thread's, to the last bit.

#include <cstddef>
#include <functional>

namespace kavro {

// How many parts to cut work into: the machine's hardware threads, at most
// `limit` when it is above 0, and at least 1.
std::size_t workerCount(std::size_t limit = 0);

// Runs body(part) for part = 0 .. parts - 1, each on a thread of its own (the
// caller's thread takes part 0), and returns once every part has ended. An
// exception of any part is thrown again here, after all have ended.
void runParts(std::size_t parts, const std::function<void(std::size_t part)>& body);

}  // namespace kavro
