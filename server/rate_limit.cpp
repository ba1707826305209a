// rate_limit.cpp: tokens come back with time, up to the burst.
#include "server/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace yubisaki::server {

bool RateLimit::allow(const std::string& who, std::int64_t nowMs, std::int64_t* retryMs) {
    if (burst_ <= 0) return true;  // no limit set
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= tableLimit) forgetFull(nowMs);
    auto [at, made] = buckets_.try_emplace(who, Bucket{burst_, nowMs});
    Bucket& bucket = at->second;
    if (!made && everyMs_ > 0)
        bucket.tokens =
            std::min(burst_, bucket.tokens + static_cast<double>(std::max<std::int64_t>(nowMs - bucket.atMs, 0)) /
                                                 static_cast<double>(everyMs_));
    bucket.atMs = nowMs;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return true;
    }
    if (retryMs) *retryMs = static_cast<std::int64_t>(std::ceil((1 - bucket.tokens) * static_cast<double>(everyMs_)));
    return false;
}

void RateLimit::forgetFull(std::int64_t nowMs) {
    std::erase_if(buckets_, [&](const auto& entry) {
        const Bucket& bucket = entry.second;
        return everyMs_ <= 0 ||
               bucket.tokens + static_cast<double>(nowMs - bucket.atMs) / static_cast<double>(everyMs_) >= burst_;
    });
    // Still full of busy senders: the oldest news goes; memory stays bounded.
    if (buckets_.size() >= tableLimit) buckets_.clear();
}

}  // namespace yubisaki::server
