/*
 * Sets the frame pacing, takes the singleton slot, loads the stored variant and tells phones from
 * tablets by pixels and density. The screen functions of an instance pass the platform's screen to
 * the static ones, which hold the rule and need no instance. The variant number is kept as it was
 * read, and the code that turns it into a name copes with numbers outside the enumeration.
 */
#include "app/ApplicationManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/PlayerPrefs.h"
#include "platform/common/PlatformServices.h"
#include "runtime/Format.h"
#include "runtime/Strings.h"

ApplicationManager* ApplicationManager::instance() {
    return engine::PersistentSingleton<ApplicationManager>::instance();
}

void ApplicationManager::Awake() {
    engine::Application::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(TargetFrameRate);
    if (!engine::PersistentSingleton<ApplicationManager>::Claim(this)) {
        return;
    }
    // Without the key, the variant set in the scene data stays.
    if (engine::PlayerPrefs::HasKey(SpecialVersionKey)) {
        specialVersion = static_cast<SPECIALVERSION>(engine::PlayerPrefs::GetInt(SpecialVersionKey));
    }
}

void ApplicationManager::OnDestroy() { engine::PersistentSingleton<ApplicationManager>::Release(this); }

std::string ApplicationManager::SpecialVersionName(SPECIALVERSION version) {
    switch (version) {
        case SPECIALVERSION::BASELINE:
            return "BASELINE";
        case SPECIALVERSION::EEG_TALVIK:
            return "EEG_TALVIK";
        case SPECIALVERSION::EEG_PRAX:
            return "EEG_PRAX";
    }
    return runtime::Format("{0}", static_cast<int>(version));
}

bool ApplicationManager::CanRecordRawEEG() const {
    // The test goes by name, so a new variant needs its own case in the switch: a bare number such
    // as "7" contains no "EEG" and gives false.
    return runtime::Contains(SpecialVersionName(specialVersion), "EEG");
}

float ApplicationManager::DiagonalSizeInInches(const platform::ScreenMetrics& screen) {
    // A screen that cannot tell its density (0 dpi) comes out infinitely large, so only its shape decides.
    const float dpi{screen.Dpi()};
    const float widthInches{static_cast<float>(screen.Width()) / dpi};
    const float heightInches{static_cast<float>(screen.Height()) / dpi};
    const float inches{std::sqrt(widthInches * widthInches + heightInches * heightInches)};
    engine::Log::Info(runtime::Format("Getting device inches: {0}", inches));
    return inches;
}

bool ApplicationManager::IsMobilePhone(const platform::ScreenMetrics& screen) {
    const int longSide{std::max(screen.Width(), screen.Height())};
    const int shortSide{std::min(screen.Width(), screen.Height())};
    // A screen without a size has no shape to go by.
    const int ratio{shortSide > 0 ? longSide / shortSide : 0};
    const float inches{DiagonalSizeInInches(screen)};
    // At 400 dpi, 2400 x 1080 pixels measure about 6.58 inches, yet the integer ratio 2400 / 1080
    // = 2 makes the screen a phone. 1920 x 1080 has ratio 1, so its diagonal decides.
    return inches <= PhoneDiagonalInches || ratio >= PhoneAspectRatio;
}

float ApplicationManager::DeviceDiagonalSizeInInches() const {
    return DiagonalSizeInInches(platform::PlatformServices::Screen());
}

bool ApplicationManager::IsMobilePhone() const { return IsMobilePhone(platform::PlatformServices::Screen()); }
