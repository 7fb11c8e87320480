#pragma once
// Figures of a run of frames: the median and the 95th and 99th percentiles of the frame times.

#include <string>
#include <vector>

namespace platform {

struct FrameStats {
    int frames = 0;
    double medianMs = 0.0;
    double p95Ms = 0.0;
    double p99Ms = 0.0;
    double worstMs = 0.0;

    // Percentiles by the nearest rank: the smallest time that at least p% of the frames reach.
    static FrameStats FromTimes(std::vector<double> frameMs);
    // "600 frames: median 5.10 ms, 95th percentile 6.02 ms, 99th percentile 7.31 ms, worst 9.80 ms"
    std::string Describe() const;
};

// The nearest-rank percentile (0 < p <= 100) of sorted values; 0 for none.
double Percentile(const std::vector<double>& sorted, double p);

}  // namespace platform
