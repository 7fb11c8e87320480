#pragma once
// Requests per client address, limited with a token bucket: an address may send a burst of
// requests at once, and then as many per second as the bucket refills.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace services {

class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double burst, double perSecond);
    // Takes one token from the address's bucket; false when it is empty.
    bool Allow(const std::string& address, Clock::time_point now = Clock::now());
    // Seconds until the address has a token again (at least 1).
    int RetryAfter(const std::string& address, Clock::time_point now = Clock::now());

  private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    void Refill(Bucket& bucket, Clock::time_point now) const;

    double burst_;
    double perSecond_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace services
