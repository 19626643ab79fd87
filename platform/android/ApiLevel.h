#pragma once

namespace platform {

// The Android API level of the device (android.os.Build.VERSION.SDK_INT).
class ApiLevel {
public:
    virtual ~ApiLevel() = default;
    // The level; 0 when it cannot be read.
    virtual int SdkInt() const = 0;
};

// The desktop stand-in: a setting (the command line's --api-level), so that
// the permission rules of old and new Android versions can both be exercised.
class ApiLevelSetting final : public ApiLevel {
public:
    // Android 13, a current phone.
    static constexpr int DefaultLevel = 33;

    explicit ApiLevelSetting(int level = DefaultLevel) : level_{level} {}
    int SdkInt() const override { return level_; }
    void Set(int level) { level_ = level; }

private:
    int level_;
};

}  // namespace platform
