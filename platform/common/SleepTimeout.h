#pragma once

namespace platform {

// How long the screen stays on without input. Main thread only.
class SleepTimeout {
public:
    // The screen never dims while the application runs.
    static constexpr int NeverSleep = -1;
    // The device's own setting applies.
    static constexpr int SystemSetting = -2;

    virtual ~SleepTimeout() = default;
    // Seconds, or NeverSleep, or SystemSetting.
    virtual void Set(int timeoutSeconds) = 0;
    virtual int Get() const = 0;
};

// The desktop stand-in: a desktop does not dim a window it shows, so the value
// is kept for whoever reads it back (the screens and the tests do).
class StoredSleepTimeout final : public SleepTimeout {
public:
    void Set(int timeoutSeconds) override { timeout_ = timeoutSeconds; }
    int Get() const override { return timeout_; }

private:
    int timeout_{SystemSetting};
};

}  // namespace platform
