#pragma once

#include <array>

#include "localization/Language.h"

// Values shared by the localized widgets.
struct Constants {
    // Font-size offsets by language value, from NONE to MY. Vietnamese has no entry and gets no offset.
    static constexpr std::array<int, 14> fontSizeAdjustment{0, 0, 4, 0, 0, 4, -1, 0, 0, 0, 0, 0, 0, 0};

    // The offset of a language; 0 for a language without an entry.
    static constexpr int FontSizeAdjustment(Language language) {
        const auto value{static_cast<int>(language)};
        if (value < 0 || value >= static_cast<int>(fontSizeAdjustment.size())) {
            return 0;
        }
        return fontSizeAdjustment[static_cast<std::size_t>(value)];
    }
};
