#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace platform {
class ScreenMetrics;
}

// The application's frame settings, build variant, session time limit and phone-or-tablet decision. A
// persistent singleton of the first scene: every instance switches vertical synchronisation off and sets 45
// frames per second when it is created, even one that then gives way to the running instance. The build
// variant is read once, from the stored preference "SPECIAL_VERSION_INDEX" when that key exists, and never
// changes while the app runs. Main thread only.
class ApplicationManager final : public engine::Behaviour {
public:
    // Which build variant runs; the stored preference holds the member's number.
    enum class SPECIALVERSION { BASELINE = 0, EEG_TALVIK = 1, EEG_PRAX = 2 };

    static constexpr const char* SpecialVersionKey{"SPECIAL_VERSION_INDEX"};
    static constexpr int TargetFrameRate{45};
    // Screens smaller than this diagonal are phones whatever their shape.
    static constexpr float PhoneDiagonalInches{6.5F};
    // Screens at least this much longer than wide are phones whatever their size.
    static constexpr int PhoneAspectRatio{2};

    static ApplicationManager* instance();

    // Scene data.
    SPECIALVERSION specialVersion{SPECIALVERSION::BASELINE};
    bool enableDebuggerUI{false};
    bool enableSessionTimeLimit{false};
    float sessionTimeLimit{3600.0F};
    bool showExhibitBanner{false};

    // The variants whose name contains "EEG" record the raw EEG too.
    bool CanRecordRawEEG() const;
    // The diagonal of the platform's screen from its pixels and dots per inch (logged).
    float DeviceDiagonalSizeInInches() const;
    // A phone when the diagonal is at most 6.5 inch or the long side is at least twice the short one.
    bool IsMobilePhone() const;

    // The same decisions for any screen, for callers that run before (or without) the manager.
    static float DiagonalSizeInInches(const platform::ScreenMetrics& screen);
    static bool IsMobilePhone(const platform::ScreenMetrics& screen);

    // The member's name ("BASELINE", "EEG_TALVIK", "EEG_PRAX"), or its number for a value outside the enumeration
    // (a preference may hold any number).
    static std::string SpecialVersionName(SPECIALVERSION version);

protected:
    void Awake() override;
    void OnDestroy() override;
};
