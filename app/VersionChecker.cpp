/*
 * Reads build and version from the second line of a text asset on waking, and writes them as one
 * sentence into a text element whenever the object is enabled. Both early exits in the reading
 * leave the two fields as they were.
 */
#include "app/VersionChecker.h"

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/gui/Text.h"
#include "runtime/Strings.h"

std::filesystem::path VersionChecker::AssetPath() {
    return std::filesystem::path{engine::Application::assetsPath()} / AssetFileName;
}

runtime::Result<std::shared_ptr<const TextAsset>> VersionChecker::LoadAsset() {
    return TextAsset::Load(AssetPath(), MaxAssetBytes);
}

std::string VersionChecker::VersionText() {
    // Version "1_2_3" and build "45" give "version 1.2.3 (build 45)".
    return "version " + runtime::Replace(appVersion, '_', '.') + " (build " + buildVersion + ")";
}

void VersionChecker::Awake() { ReadAsset(); }

void VersionChecker::ReadAsset() {
    if (!buildVersionTextAsset) {
        engine::Log::Warning("VersionChecker has no build-version asset; the version stays unknown");
        return;
    }
    const std::vector<std::string> lines{runtime::Split(buildVersionTextAsset->text, '\n')};
    // The data sits at index 1, so at least two lines are needed; the first is ignored.
    if (lines.size() < 2) {
        engine::Log::Warning("The build-version asset " + buildVersionTextAsset->name +
                             " has no second line; the version stays unknown");
        return;
    }
    // The build comes before the comma and the version after it; further fields are ignored.
    const std::vector<std::string> fields{runtime::Split(lines[1], ',')};
    buildVersion = runtime::Trim(fields[0]);
    // A line without a comma names a build but no version.
    appVersion = fields.size() > 1 ? runtime::Trim(fields[1]) : std::string{};
}

void VersionChecker::OnEnable() {
    if (engine::Text* text = versionText.get()) {
        text->SetText(VersionText());
    }
}
