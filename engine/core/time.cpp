/*
 * Holds the clocks in a single Clocks value that the static Time functions read and Time::Writer
 * advances. BeginFrame stores the frame's two deltas and adds them to the totals. BeginStep and
 * EndStep bracket a physics step, and the flag they set decides which delta Delta() returns.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr float kDefaultFixedStep = 0.02f;
constexpr float kDefaultMaximumDelta = 1.0f / 3.0f;
constexpr float kMaximumTimeScale = 100.0f;

struct Clocks {
    float fixedStep = kDefaultFixedStep;
    float maximumDelta = kDefaultMaximumDelta;
    float timeScale = 1.0f;
    float frameDelta = 0.0f;
    float unscaledDelta = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    long long frames = 0;
    long long steps = 0;
    bool inStep = false;
    int targetFrameRate = 60;
};

// A function-local static is built on first use, so the clocks are ready even for a call made
// during static initialization.
Clocks& C() {
    static Clocks clocks;
    return clocks;
}

}  // namespace

float Time::FixedDeltaTime() { return C().fixedStep; }

void Time::SetFixedDeltaTime(float step) {
    // Written as a negated comparison so that NaN fails it as well as zero and negatives; isfinite
    // then rejects infinity.
    if (!(step > 0.0f) || !std::isfinite(step)) {
        Log::Error("Time: fixed step must be a positive number of seconds");
        return;
    }
    C().fixedStep = step;
}

float Time::MaximumDeltaTime() { return C().maximumDelta; }

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::Error("Time: maximum delta time must be a positive number of seconds");
        return;
    }
    C().maximumDelta = seconds;
}

float Time::TimeScale() { return C().timeScale; }

void Time::SetTimeScale(float scale) {
    // NaN would pass through std::clamp unchanged and then spoil the scale. Infinities are
    // clamped: +inf gives 100, -inf gives 0.
    if (std::isnan(scale)) return;
    C().timeScale = std::clamp(scale, 0.0f, kMaximumTimeScale);
}

float Time::Delta() { return C().inStep ? C().fixedStep : C().frameDelta; }
float Time::FrameDelta() { return C().frameDelta; }
float Time::UnscaledDelta() { return C().unscaledDelta; }
double Time::TimeSinceStart() { return C().time; }
double Time::UnscaledTimeSinceStart() { return C().unscaledTime; }
double Time::FixedTimeSinceStart() { return C().fixedTime; }
long long Time::FrameCount() { return C().frames; }
long long Time::StepCount() { return C().steps; }
bool Time::InFixedStep() { return C().inStep; }
int Time::TargetFrameRate() { return C().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { C().targetFrameRate = std::max(0, fps); }

// Restores the settings too (steps, time scale, target frame rate), not just the running totals.
void Time::Reset() { C() = Clocks{}; }

void Time::Writer::BeginFrame(float unscaled, float scaled) {
    Clocks& c = C();
    c.unscaledDelta = unscaled;
    c.frameDelta = scaled;
    c.unscaledTime += unscaled;
    c.time += scaled;
    ++c.frames;
}

void Time::Writer::BeginStep() {
    Clocks& c = C();
    c.inStep = true;
    ++c.steps;
    // Summed step by step, so changing the step size leaves past time alone: two steps of 0.02 and
    // one of 0.01 give 0.05.
    c.fixedTime += c.fixedStep;
}

void Time::Writer::EndStep() { C().inStep = false; }

}  // namespace engine
