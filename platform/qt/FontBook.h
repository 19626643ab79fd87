#pragma once

#include <QFont>
#include <QStringList>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/render/TextStyle.h"

namespace platform {

// Turns the draw list's font keys into Qt fonts. Each key names a list of
// families, the face of the script the key stands for and Noto Sans for
// Latin, so that every character finds its glyph by script (Thai in Noto Sans Thai,
// Han in the Chinese, Japanese or Korean form the language expects, never the
// one the process locale would pick). A key that is not one of the standard
// ones is taken as a family name; if no such family is installed the key is
// missing and its texts are drawn as empty frames (ReportMissing logs it once;
// the GUI reports the keys it finds missing itself).
// Needs a QGuiApplication. Main thread only.
class FontBook {
public:
    FontBook();

    // The family list of a key; empty when the key is missing.
    QStringList FamiliesOf(std::string_view fontKey);
    bool HasFont(std::string_view fontKey);
    // Logs a missing key, once per key.
    void ReportMissing(std::string_view fontKey);
    // A font for the key at the pixel size and style (of the default families
    // when the key is missing).
    QFont FontFor(std::string_view fontKey, float pixelSize, engine::FontStyle style);

    // Whether fontconfig knows the family.
    static bool IsInstalled(const QString& family);

private:
    std::map<std::string, QStringList, std::less<>> families_;
    std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace platform
