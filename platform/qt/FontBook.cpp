#include "platform/qt/FontBook.h"

#include <QFontDatabase>
#include <cmath>

#include "engine/core/Log.h"

namespace platform {

namespace {

const QString LatinFamily{QStringLiteral("Noto Sans")};
const QString ThaiFamily{QStringLiteral("Noto Sans Thai")};

}  // namespace

FontBook::FontBook() {
    using namespace engine;
    families_[std::string{FontKeys::Default}] = {LatinFamily, ThaiFamily, QStringLiteral("Noto Sans CJK SC")};
    families_[std::string{FontKeys::Thai}] = {LatinFamily, ThaiFamily};
    // The CJK face comes first: a Han character that the Latin face lacks
    // would otherwise go to whichever CJK face the font cache found first,
    // not the one in the list. The CJK faces have Latin letters of their own;
    // Noto Sans serves the accented letters they lack.
    families_[std::string{FontKeys::ChineseSimplified}] = {QStringLiteral("Noto Sans CJK SC"), LatinFamily};
    families_[std::string{FontKeys::ChineseTraditional}] = {QStringLiteral("Noto Sans CJK TC"), LatinFamily};
    families_[std::string{FontKeys::Japanese}] = {QStringLiteral("Noto Sans CJK JP"), LatinFamily};
    families_[std::string{FontKeys::Korean}] = {QStringLiteral("Noto Sans CJK KR"), LatinFamily};
}

bool FontBook::IsInstalled(const QString& family) { return QFontDatabase::hasFamily(family); }

QStringList FontBook::FamiliesOf(std::string_view fontKey) {
    if (const auto it = families_.find(fontKey); it != families_.end()) {
        return it->second;
    }
    const QString family{QString::fromUtf8(fontKey.data(), static_cast<qsizetype>(fontKey.size()))};
    QStringList list;
    if (!fontKey.empty() && IsInstalled(family)) {
        list = families_.at(std::string{engine::FontKeys::Default});
        list.prepend(family);
    }
    if (!list.isEmpty()) {
        families_.emplace(std::string{fontKey}, list);
    }
    return list;
}

void FontBook::ReportMissing(std::string_view fontKey) {
    if (reportedMissing_.insert(std::string{fontKey}).second) {
        engine::Log::Warning(std::string{"Font not found: "}.append(fontKey));
    }
}

bool FontBook::HasFont(std::string_view fontKey) { return !FamiliesOf(fontKey).isEmpty(); }

QFont FontBook::FontFor(std::string_view fontKey, float pixelSize, engine::FontStyle style) {
    QStringList families{FamiliesOf(fontKey)};
    if (families.isEmpty()) {
        families = families_.at(std::string{engine::FontKeys::Default});
    }
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(style == engine::FontStyle::Bold || style == engine::FontStyle::BoldAndItalic);
    font.setItalic(style == engine::FontStyle::Italic || style == engine::FontStyle::BoldAndItalic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace platform
