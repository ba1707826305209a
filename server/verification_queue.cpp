// verification_queue.cpp: workers take the oldest run first; a full queue refuses at once rather than grow.
#include "server/verification_queue.h"

#include <ctime>

namespace yubisaki::server {

namespace {

std::int64_t threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

VerificationQueue::VerificationQueue(int workers, int capacity, VerifyLimits limits)
    : limits_(limits), capacity_(static_cast<std::size_t>(std::max(capacity, 1))) {
    for (int worker = 0; worker < std::max(workers, 1); ++worker) workers_.emplace_back([this] { work(); });
}

VerificationQueue::~VerificationQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.release(static_cast<std::ptrdiff_t>(workers_.size()));
    for (std::thread& worker : workers_) worker.join();
}

std::optional<std::future<Verdict>> VerificationQueue::submit(int game, Fixed4 result, std::string replay) {
    std::future<Verdict> verdict;
    {
        std::lock_guard lock(mutex_);
        if (jobs_.size() >= capacity_ || stopping_) return std::nullopt;
        jobs_.push_back(Job{game, result, std::move(replay), {}});
        verdict = jobs_.back().verdict.get_future();
    }
    ready_.release();
    return verdict;
}

void VerificationQueue::work() {
    for (;;) {
        ready_.acquire();
        std::unique_lock lock(mutex_);
        if (jobs_.empty()) return;  // stopping, and nothing left to judge
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        const std::int64_t started = threadCpuNs();
        try {
            Verdict verdict = verifyRun({job.game, job.result, job.replay}, limits_);
            verifyingNs_ += threadCpuNs() - started;
            job.verdict.set_value(std::move(verdict));
        } catch (...) {
            verifyingNs_ += threadCpuNs() - started;
            job.verdict.set_exception(std::current_exception());
        }
    }
}

}  // namespace yubisaki::server
