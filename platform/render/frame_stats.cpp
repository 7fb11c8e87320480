/*
 * Sorts a run of frame times once, then reads every figure from that order by position, so each
 * percentile is a time that really occurred, not an interpolation.
 */
#include "platform/render/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0.0;
    // The rank counts from 1: for 10 frames, p = 95 gives ceil(9.5) = 10, so index 9. A rank of 0
    // falls back to the first value.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
    const std::size_t index = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

FrameStats FrameStats::FromTimes(std::vector<double> frameMs) {
    FrameStats stats;
    std::sort(frameMs.begin(), frameMs.end());
    stats.frames = static_cast<int>(frameMs.size());
    stats.medianMs = Percentile(frameMs, 50.0);
    stats.p95Ms = Percentile(frameMs, 95.0);
    stats.p99Ms = Percentile(frameMs, 99.0);
    stats.worstMs = frameMs.empty() ? 0.0 : frameMs.back();
    return stats;
}

std::string FrameStats::Describe() const {
    char line[200];
    std::snprintf(
        line, sizeof(line),
        "%d frames: median %.2f ms, 95th percentile %.2f ms, 99th percentile %.2f ms, worst %.2f ms", frames,
        medianMs, p95Ms, p99Ms, worstMs);
    return line;
}

}  // namespace platform
