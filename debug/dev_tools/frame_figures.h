#pragma once
// The frame figures of the debug overlay: the last frame's time and the median and 95th
// percentile of the recent ones, kept in a ring of the last kFrames frame times.

#include <cstddef>
#include <string>
#include <vector>

namespace debug {

class FrameFigures {
  public:
    static constexpr std::size_t kFrames = 240;

    void Add(double frameMs);
    std::size_t Count() const { return times_.size(); }
    double LastMs() const { return last_; }
    // Over the recent frames, by the nearest rank (as --bench-frames counts them); 0 for none.
    double MedianMs() const;
    double P95Ms() const;
    // "frame 16.7 ms, median 16.6 ms, 95th percentile 18.3 ms (240 frames)"
    std::string Describe() const;

  private:
    std::vector<double> times_;  // a ring once it holds kFrames
    std::size_t next_ = 0;
    double last_ = 0.0;
};

}  // namespace debug
