/*
 * Pins down how units, durations, dates and prices are written in the different languages. The
 * first three tests call the static formatter with tables of inputs and exact expected texts,
 * passing the language and, for dates, a month-name lookup. The last one goes through a text
 * handler, which supplies its current language and finds month names in its own tables. The
 * expected texts are the specification, including the irregular ones, so a change to one shape
 * should fail a single named row.
 */
#include <gtest/gtest.h>

#include "localization/LocalizedFormat.h"
#include "localization/TextHandler.h"
#include "tests/localization/LocalizationFixture.h"

namespace {

using localizationtest::Collection;
using localizationtest::LocalizationTest;

// Keys are matched as written, and the answer is empty for an unknown key such as "x", for a
// language with no unit letters such as German, and for NONE.
TEST(LocalizedFormatTest, UnitLetters) {
    static const struct {
        const char* key;
        Language language;
        const char* text;
    } cases[] = {
        {"s", Language::EN, "s"},  {"M", Language::EN, "m"},  {"D", Language::TH, "d"},     {"h", Language::CN, "时"},
        {"h", Language::JP, "時"}, {"M", Language::KR, "달"}, {"D", Language::ZH_TW, "天"}, {"Y", Language::KR, "년"},
        {"s", Language::DE, ""},   {"x", Language::EN, ""},   {"s", Language::NONE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{c.key} + " " + ToString(c.language));
        EXPECT_EQ(LocalizedFormat::Unit(c.key, c.language), c.text);
    }
}

// Seconds of -1 leave that part out, while 0 is dropped or kept by shape: in Japanese 0, 2, 0
// gives only the minutes, but 2, 1, 0 still shows zero seconds. Hours of 0 are left out. In
// English the ending "secs" appears only when minutes lead; after hours, or alone, it is "sec".
// Seconds alone are padded to two digits in ZH_TW, and Thai writes whole minutes as a bare number.
// German takes the English shape.
TEST(LocalizedFormatTest, DurationShapes) {
    static const struct {
        int h;
        int m;
        int s;
        Language language;
        const char* text;
    } cases[] = {
        {1, 5, 30, Language::EN, "1hr:5min:30sec"},
        {2, 15, -1, Language::EN, "2hr:15min"},
        {0, 3, 20, Language::EN, "3min:20secs"},
        {0, 3, 0, Language::EN, "3min"},
        {0, 0, 45, Language::EN, "45sec"},
        {0, 0, 45, Language::KR, "45초"},
        {0, 2, 0, Language::JP, "2分"},
        {2, 1, 0, Language::JP, "2時:1分:0秒"},
        {0, 0, 5, Language::ZH_TW, "05秒"},
        {0, 4, 5, Language::ZH_TW, "4分:5秒"},
        {3, 4, -1, Language::ZH_TW, "3點:4分"},
        {3, 4, -1, Language::CN, "3点:4分"},
        {0, 3, 0, Language::TH, "3"},
        {0, 3, 9, Language::TH, "3:9น."},
        {1, 2, -1, Language::TH, "1.2น."},
        {1, 2, 3, Language::TH, "1:2:3น."},
        {0, 0, 7, Language::TR, "7sn"},
        {1, 2, 3, Language::TR, "1sa:2dk:3sn"},
        {0, 1, 2, Language::DE, "1min:2secs"},
    };
    for (const auto& c : cases) {
        // Names the row by its expected text, so a failure inside the loop can be traced to its
        // case.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalizedFormat::Time(c.h, c.m, c.s, c.language), c.text);
    }
}

TEST(LocalizedFormatTest, DatesAndPrices) {
    // Translates March only and returns other abbreviations unchanged. The English rows still
    // expect "Mar" although this lookup is passed to them too, which shows that English does not
    // use its result.
    const LocalizedFormat::MonthNameLookup german = [](std::string_view abbreviation) {
        return abbreviation == "Mar" ? std::string{"März"} : std::string{abbreviation};
    };
    // A part given as -1 is left out, whereas 0 is a value to be corrected: 0, 0, 0 becomes 1 Jan
    // 2000. Without a month only the year remains, even when a day is given, as in 1, -1, 2021.
    static const struct {
        int d;
        int m;
        int y;
        Language language;
        const char* text;
    } cases[] = {
        {-1, 3, 2021, Language::EN, "Mar 2021"},
        {5, 3, -1, Language::EN, "5 Mar"},
        {-1, 3, -1, Language::EN, "Mar"},
        {5, 3, 2021, Language::EN, "5 Mar 2021"},
        {0, 0, 0, Language::EN, "1 Jan 2000"},
        {1, -1, 2021, Language::EN, "2021"},
        {5, 3, 2021, Language::JP, "2021年3月5日"},
        {-1, 3, 2021, Language::CN, "2021年3月"},
        {5, 3, -1, Language::ZH_TW, "3月5日"},
        {1, -1, 2021, Language::KR, "2021년"},
        {-1, 3, -1, Language::JP, "März"},  // the month alone is the looked-up name, not a pattern
        {5, 3, 2021, Language::KR, "2021년3월5일"},
        {5, 3, 2021, Language::DE, "5 März 2021"},
        {-1, 3, 2021, Language::DE, "März 2021"},
        {5, 3, -1, Language::DE, "5 März"},
        {-1, 3, -1, Language::DE, "März"},
        {31, 2, 2021, Language::EN, "28 Feb 2021"},  // held at the month's last day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalizedFormat::Date(c.d, c.m, c.y, c.language, german), c.text);
    }
    // Amounts have two decimals, and a minus sign goes before the currency symbol. A language
    // without a symbol gives an empty text, not a bare number. 0.125 is exact in binary, so its
    // row fixes the rounding of a true half: up to 0.13, not to the even 0.12.
    static const struct {
        double value;
        Language language;
        const char* text;
    } prices[] = {
        {1234.5, Language::EN, "$1234.50"}, {-3, Language::JP, "-¥3.00"}, {10, Language::DE, ""},
        {0.125, Language::KR, "₩0.13"},     {2, Language::TH, "฿2.00"},   {7, Language::ZH_TW, "$7.00"},
    };
    for (const auto& c : prices) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalizedFormat::Price(c.value, c.language), c.text);
    }
}

TEST_F(LocalizationTest, HandlerFormatsInTheCurrentLanguageAndLooksUpMonthNames) {
    auto list = std::make_shared<TextListObject>();
    // Each language starts with a table that knows only January, so a month name found later can
    // come only from the slot replaced below.
    std::vector<std::string> texts(LanguageCount, "Key,Text\nJan,Jan");
    // The list starts at English and has no slot for NONE, so a language's position is its enum
    // value less one.
    texts[static_cast<int>(Language::DE) - 1] = "Key,Text\nMar,März";
    list->csvList.push_back(Collection("DateText", MessageText::Game, texts));
    TextHandler* handler{MakeHandler(list)};
    handler->SetLanguage(Language::DE);
    EXPECT_EQ(handler->GetLocalizedDate(5, 3, 2021), "5 März 2021");
    // The German table has an entry for Mar and none for Apr, so April takes the fallback path
    // through the same handler.
    EXPECT_EQ(handler->GetLocalizedDate(5, 4, 2021), "5 Apr 2021") << "no month name: the abbreviation";
    EXPECT_EQ(handler->GetLocalizedPrice(10), "");
    // A language passed in the call wins over the handler's current one, which stays German: the
    // same amount without it gave an empty text.
    EXPECT_EQ(handler->GetLocalizedPrice(10, Language::EN), "$10.00");
    // Switching the handler must take effect on the next call, with no new handler or reloaded
    // list.
    handler->SetLanguage(Language::KR);
    EXPECT_EQ(handler->GetLocalizedUnit("s"), "초");
    EXPECT_EQ(handler->GetLocalizedTime(0, 0, 45), "45초");
}

}  // namespace
