#pragma once

#include <string>

// The languages with long names; the numbers are those of Language.
enum class Language_Long {
    None = 0,
    English = 1,
    SimplifiedChinese = 2,
    Japanese = 3,
    Korean = 4,
    TraditionalChinese = 5,
    Thai = 6,
    German = 7,
    Hungarian = 8,
    Spanish = 9,
    Turkish = 10,
    Polish = 11,
    Indonesian = 12,
    Malaysian = 13,
    Vietnamese = 14,
};

std::string ToString(Language_Long language);
