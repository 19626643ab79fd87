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
    families_[std::string{FontKeys::ChineseSimplified}] = {LatinFamily, QStringLiteral("Noto Sans CJK SC")};
    families_[std::string{FontKeys::ChineseTraditional}] = {LatinFamily, QStringLiteral("Noto Sans CJK TC")};
    families_[std::string{FontKeys::Japanese}] = {LatinFamily, QStringLiteral("Noto Sans CJK JP")};
    families_[std::string{FontKeys::Korean}] = {LatinFamily, QStringLiteral("Noto Sans CJK KR")};
}

bool FontBook::IsInstalled(const QString& family) {
    return QFontDatabase::hasFamily(family);
}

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

bool FontBook::HasFont(std::string_view fontKey) {
    return !FamiliesOf(fontKey).isEmpty();
}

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
