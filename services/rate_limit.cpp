/*
 * Keeps one token bucket per address, with no timer: a bucket is topped up from the time passed
 * whenever it is looked at. Allow spends a token, while RetryAfter only tells how long the next
 * one takes. One mutex guards the map, and Refill expects its caller to hold it.
 */
#include "services/rate_limit.h"

#include <cmath>

namespace services {
namespace {

// Past this many addresses, the buckets that have filled up again are dropped (a full bucket is
// what a new address gets anyway).
constexpr std::size_t kPruneAbove = 10000;

}  // namespace

RateLimiter::RateLimiter(double burst, double perSecond) : burst_(burst), perSecond_(perSecond) {}

void RateLimiter::Refill(Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.last).count();
    // Callers take the time before the lock, so it can be older than last; such a call changes
    // nothing.
    if (seconds > 0) {
        // With a burst of 10 and 2 per second, 3 tokens become 8 after 2.5 seconds, and 10, not
        // 15, after 6.
        bucket.tokens = std::min(burst_, bucket.tokens + seconds * perSecond_);
        bucket.last = now;
    }
}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() > kPruneAbove) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            Refill(it->second, now);
            it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, added] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& bucket = it->second;
    Refill(bucket, now);
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

int RateLimiter::RetryAfter(const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = buckets_.find(address);
    if (it == buckets_.end() || perSecond_ <= 0)
        return perSecond_ <= 0 ? 3600 : 1;
    Refill(it->second, now);
    // Rounded up, so a client does not return too early: 0.25 tokens at 0.5 per second need 1.5
    // seconds, given as 2.
    return std::max(1, static_cast<int>(std::ceil((1 - it->second.tokens) / perSecond_)));
}

}  // namespace services
