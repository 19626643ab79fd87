#pragma once

#include <vector>

#include "app/MobileSDKTesting.h"
#include "engine/core/Scene.h"

// The SDK test screen, a developer's scene reached from the help panel's last page with a long press: the
// attention model and sample lists, the send button with its progress, the output line and the Magene readout.
// Built with the first scene's persistent systems, so `--scene SdkTest` starts in it; from a running app the new
// copies give way to the running ones. Laid out for the device profile.
class SdkTestScene {
public:
    static constexpr const char* Name{"SdkTest"};

    static void Build(engine::Scene& scene);

    // The selectable models: the shipped one (assets/models) and a second one trained on shorter recordings
    // (assets/eeg-samples/short-model). A model whose files are missing is left out with a log line.
    static std::vector<MobileSDKTesting::AttentionModel> Models();
    // The sample texts of assets/eeg-samples, by name; a file that cannot be read is left out with a log line.
    static std::vector<MobileSDKTesting::SampleText> Samples();

    static constexpr const char* kBackPicture{"pictures/devices/back.svg"};
};
