// rate_limit.h: token buckets by address or key: a burst, then a steady rate; the table forgets full buckets.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace yubisaki::server {

class RateLimit {
public:
    // `burst` requests at once, then one every `everyMs`.
    RateLimit(int burst, std::int64_t everyMs) : burst_(burst), everyMs_(everyMs) {}

    // Whether `who` may go on now; when not, `retryMs` says how soon it may.
    bool allow(const std::string& who, std::int64_t nowMs, std::int64_t* retryMs = nullptr);

private:
    struct Bucket {
        double tokens;
        std::int64_t atMs;
    };
    static constexpr std::size_t tableLimit = 100'000;
    void forgetFull(std::int64_t nowMs);

    double burst_;
    std::int64_t everyMs_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace yubisaki::server
