#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Text.h"
#include "localization/TextAsset.h"

// Shows the app's version on a text: "version 1.2.3 (build 57)". The build-version asset's second line holds
// the build number and the version separated by a comma ("57,1_2_3"); underscores in the version are shown as
// dots. The asset is read once per creation into the static values that every version text shares; the text is
// set each time the component is enabled. Main thread only.
class VersionChecker final : public engine::Behaviour {
public:
    // The shipped asset, in the assets folder.
    static constexpr const char* AssetFileName{"build-version.txt"};
    // The asset is two short lines; a larger file is not read.
    static constexpr std::size_t MaxAssetBytes{4096};
    static std::filesystem::path AssetPath();
    // Reads the shipped asset (a regular file of at most MaxAssetBytes) for a scene to hand to the checker.
    static runtime::Result<std::shared_ptr<const TextAsset>> LoadAsset();

    // Scene data.
    engine::WeakRef<engine::Text> versionText;
    std::shared_ptr<const TextAsset> buildVersionTextAsset;

    // Empty until an asset has been read.
    static inline std::string buildVersion;
    static inline std::string appVersion;

    // "version " + the version with dots + " (build " + the build + ")".
    static std::string VersionText();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void ReadAsset();
};
