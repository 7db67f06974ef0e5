#pragma once
// A FIFO without a writer: opening it for reading in the ordinary way waits
// until a writer comes. Tests run a read of it on another thread and, if the
// read is still waiting after a while, play the writer so that it ends.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

namespace kavro::testing {

inline bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Runs work on another thread; true when it returned within two seconds.
// Otherwise the FIFO gets a writer that closes at once (the read then sees
// its end) and the answer is false.
template <typename Work>
bool returnsWithoutAWriter(const std::string& fifo, Work work) {
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) return true;
    for (int i = 0; i < 200 && done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    done.wait();
    return false;
}

}  // namespace kavro::testing
