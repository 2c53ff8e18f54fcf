/*
 * Refills a client's bucket from the time since its last call, so no timer is needed, then takes
 * one token if it can. One mutex guards the whole map.
 */
#include "services/board/RateLimiter.h"

#include <algorithm>

bool RateLimiter::allow(const std::string& client, Clock::time_point now) {
    if (rate_ <= 0) return true;
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= kMaxClients) {
        // A full bucket is the same as no bucket: dropping those loses nothing.
        std::erase_if(buckets_, [&](const auto& item) {
            const Bucket& b = item.second;
            return b.tokens + std::chrono::duration<double>(now - b.last).count() * rate_ >= burst_;
        });
    }
    auto [it, fresh] = buckets_.try_emplace(client, Bucket{burst_, now});
    Bucket& b = it->second;
    // At rate 2, 0.5 tokens become 2.5 after one second, capped at the burst.
    b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.last).count() * rate_);
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}
