/*
 * Collects frame times in a fixed-size ring and computes the overlay's statistics from them on
 * request, leaving Add cheap enough for every frame.
 */
#include "debug/dev_tools/frame_figures.h"

#include <cstdio>

#include "platform/render/frame_stats.h"

namespace debug {

void FrameFigures::Add(double frameMs) {
    last_ = frameMs;
    if (times_.size() < kFrames) {
        times_.push_back(frameMs);
        return;
    }
    // Once full, next_ marks the oldest time: the 241st goes into slot 0, and after slot 239 the
    // index wraps to 0.
    times_[next_] = frameMs;
    next_ = (next_ + 1) % kFrames;
}

double FrameFigures::MedianMs() const {
    return platform::FrameStats::FromTimes(times_).medianMs;
}

double FrameFigures::P95Ms() const {
    return platform::FrameStats::FromTimes(times_).p95Ms;
}

std::string FrameFigures::Describe() const {
    const platform::FrameStats stats = platform::FrameStats::FromTimes(times_);
    char line[160];
    std::snprintf(line, sizeof(line), "frame %.1f ms, median %.1f ms, 95th percentile %.1f ms (%d frames)",
                  last_, stats.medianMs, stats.p95Ms, stats.frames);
    return line;
}

}  // namespace debug
