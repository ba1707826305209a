// verification_queue.h: a fixed set of threads that judge runs, behind a queue of bounded length.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "server/verifier.h"

namespace yubisaki::server {

class VerificationQueue {
public:
    // `workers` threads; at most `capacity` runs waiting for one.
    VerificationQueue(int workers, int capacity, VerifyLimits limits);
    ~VerificationQueue();
    VerificationQueue(const VerificationQueue&) = delete;
    VerificationQueue& operator=(const VerificationQueue&) = delete;

    // Nothing when the queue is full: the sender is told to come back later.
    std::optional<std::future<Verdict>> submit(int game, Fixed4 result, std::string replay);
    // The CPU time the workers have spent judging runs, all together: how busy verification keeps the cores.
    std::chrono::nanoseconds verifyingTime() const { return std::chrono::nanoseconds(verifyingNs_.load()); }

private:
    struct Job {
        int game;
        Fixed4 result;
        std::string replay;
        std::promise<Verdict> verdict;
    };
    void work();

    VerifyLimits limits_;
    std::size_t capacity_;
    std::mutex mutex_;
    // A job for each release: a semaphore, not a condition variable, since a
    // signal on a busy condition variable can wait for the woken to run.
    std::counting_semaphore<> ready_{0};
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::atomic<std::int64_t> verifyingNs_{0};
    std::vector<std::thread> workers_;
};

}  // namespace yubisaki::server
