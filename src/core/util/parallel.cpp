#include "core/util/parallel.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kavro {

namespace {

// Threads started once and kept waiting: starting a thread costs tens of
// microseconds on a virtual machine (and its stack's unmapping a TLB flush
// on every core), as much as a whole small computation.
class WorkerPool {
public:
    ~WorkerPool() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(std::size_t parts, const std::function<void(std::size_t)>& body) {
        // One computation at a time; a second one (from another thread, or
        // from inside a part) runs its parts itself.
        std::unique_lock<std::mutex> job(jobMutex_, std::try_to_lock);
        if (!job) {
            // Its failure is its own, not that of the computation running.
            std::exception_ptr failure;
            for (std::size_t part = 0; part < parts; ++part) {
                try {
                    body(part);
                } catch (...) {
                    if (!failure) failure = std::current_exception();
                }
            }
            if (failure) std::rethrow_exception(failure);
            return;
        }
        {
            std::unique_lock<std::mutex> lock(mutex_);
            startThreads(parts - 1);
            body_ = &body;
            parts_ = parts;
            nextPart_ = 1;
            unfinished_ = parts - 1;
            failure_ = nullptr;
            ++generation_;
        }
        wake_.notify_all();
        runPart(body, 0);
        std::unique_lock<std::mutex> lock(mutex_);
        // Parts no thread has taken yet are run here.
        while (nextPart_ < parts_) {
            const std::size_t part = nextPart_++;
            lock.unlock();
            runPart(body, part);
            lock.lock();
            --unfinished_;
        }
        finished_.wait(lock, [&] { return unfinished_ == 0; });
        body_ = nullptr;
        if (std::exception_ptr failure = std::exchange(failure_, nullptr)) std::rethrow_exception(failure);
    }

private:
    void startThreads(std::size_t wanted) {
        while (threads_.size() < wanted) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (...) {
                return;  // fewer threads: the caller runs what they leave
            }
        }
    }

    void runPart(const std::function<void(std::size_t)>& body, std::size_t part) {
        try {
            body(part);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
    }

    void work() {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            while (body_ && nextPart_ < parts_) {
                const std::size_t part = nextPart_++;
                const std::function<void(std::size_t)>& body = *body_;
                lock.unlock();
                runPart(body, part);
                lock.lock();
                if (--unfinished_ == 0) finished_.notify_one();
            }
        }
    }

    std::mutex jobMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
    const std::function<void(std::size_t)>* body_ = nullptr;
    std::size_t parts_ = 0;
    std::size_t nextPart_ = 0;
    std::size_t unfinished_ = 0;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

WorkerPool& pool() {
    static WorkerPool p;
    return p;
}

}  // namespace

std::size_t workerCount(std::size_t limit) {
    std::size_t n = std::max<unsigned>(1, std::thread::hardware_concurrency());
    if (limit > 0) n = std::min(n, limit);
    return n;
}

void runParts(std::size_t parts, const std::function<void(std::size_t part)>& body) {
    if (parts == 0) return;
    if (parts == 1) {
        body(0);
        return;
    }
    pool().run(parts, body);
}

}  // namespace kavro
