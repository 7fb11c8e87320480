#pragma once
// Frame time of the running engine. Scaled time stops when the time scale is 0: every scaled
// wait, fixed step and delayed call is paused until the scale is raised again.

namespace platform {

class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;

    static float DeltaTime();          // scaled seconds of this frame
    static float UnscaledDeltaTime();  // real seconds of this frame
    static double TimeSinceStart();    // scaled seconds since the engine started
    static double UnscaledTime();      // real seconds since the engine started
    static float FixedDeltaTime() { return kFixedDeltaTime; }
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative values are taken as 0
    static long FrameCount();               // frames begun so far; 0 before the first
};

// The values behind Time, one set per engine.
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    long frameCount = 0;
    double fixedAccumulator = 0.0;
};

}  // namespace platform
