/*
 * Checks how plain records are turned into compact JSON and back. A macro lists the fields of each
 * type, and the writer and the reader both work from that list. The tests look at field order,
 * number and text forms, defaults for fields that are not in the input, and failures, which come
 * back as results with a message. They also set the parser that keeps key order against the one
 * that sorts keys.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "runtime/Json.h"

namespace {

struct AudioSettings {
    float sfxVolume{1};
    float bgmVolume{1};
    bool isMuted{false};
};
RUNTIME_JSON_RECORD(AudioSettings, sfxVolume, bgmVolume, isMuted)

struct Profile {
    // The fields are out of alphabetical order on purpose of the check: with sorted keys, alpha
    // would come first and the expected text would not match.
    std::string name{"guest"};
    int zebra{3};
    double alpha{0.1};
    std::vector<AudioSettings> history{};
    AudioSettings audio{};
};
// Comes after the list for AudioSettings, since Profile holds such records both directly and in a
// vector.
RUNTIME_JSON_RECORD(Profile, name, zebra, alpha, history, audio)

class Secret {
public:
    Secret() = default;
    explicit Secret(int value) : value_{value} {}
    [[nodiscard]] int value() const { return value_; }

private:
    int value_{0};
    // Placed inside the class so that it can reach the private field. The member name becomes the
    // key as it stands, underscore included.
    RUNTIME_JSON_RECORD_INTRUSIVE(Secret, value_)
};

TEST(Json, RecordsAreWrittenInDeclarationOrderWithoutSpaces) {
    EXPECT_EQ(runtime::ToJsonCompact(AudioSettings{0.1f, 0.5f, true}),
              "{\"sfxVolume\":0.1,\"bgmVolume\":0.5,\"isMuted\":true}");
    Profile profile;
    profile.history.push_back({0.3f, 1, false});
    EXPECT_EQ(runtime::ToJsonCompact(profile),
              "{\"name\":\"guest\",\"zebra\":3,\"alpha\":0.1,"
              "\"history\":[{\"sfxVolume\":0.3,\"bgmVolume\":1,\"isMuted\":false}],"
              "\"audio\":{\"sfxVolume\":1,\"bgmVolume\":1,\"isMuted\":false}}");
    EXPECT_EQ(runtime::ToJsonCompact(Secret{7}), "{\"value_\":7}");
}

TEST(Json, ValuesAndEscapes) {
    // The large integer is 2^53 + 1, which a double cannot hold, so it proves that integers are
    // not written by way of floating point. The widened float still comes out as 0.1, and NaN,
    // which JSON has no form for, becomes null. A byte that is not valid UTF-8 is replaced by the
    // three bytes of U+FFFD.
    static const struct {
        const char* name;
        runtime::OrderedJson value;
        const char* want;
    } cases[] = {
        {"double keeps its digits", 0.1, "0.1"},
        {"float widened", static_cast<double>(0.1f), "0.1"},
        {"large integer", 9007199254740993LL, "9007199254740993"},
        {"negative", -42, "-42"},
        {"exponent", 1e-7, "1E-07"},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), "null"},
        {"escapes", "a\"b\\c\n\t\x01", "\"a\\\"b\\\\c\\n\\t\\u0001\""},
        {"UTF-8 kept", "\xC5\x91", "\"\xC5\x91\""},
        {"invalid UTF-8 replaced", "a\xFF", "\"a\xEF\xBF\xBD\""},
        {"null", nullptr, "null"},
        {"empty array", runtime::OrderedJson::array(), "[]"},
        {"empty object", runtime::OrderedJson::object(), "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runtime::ToJsonCompact(c.value), c.want);
    }
    // Whatever the writer writes, the parser reads back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only asks that the text parses, not that the value is equal: NaN, for one, comes back as
        // null.
        EXPECT_TRUE(runtime::ParseOrderedJson(runtime::ToJsonCompact(c.value)));
    }
}

TEST(Json, ReadingKeepsDefaultsForMissingFields) {
    // The two absent fields keep the values of their member initialisers, here 1 and false.
    const auto read = runtime::FromJson<AudioSettings>("{\"bgmVolume\":0.25}");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sfxVolume, 1.0f);
    EXPECT_EQ(read->bgmVolume, 0.25f);
    EXPECT_FALSE(read->isMuted);

    Profile profile;
    profile.name = "Ana";
    profile.history = {{0.5f, 0.25f, true}};
    const auto back = runtime::FromJson<Profile>(runtime::ToJsonCompact(profile));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Ana");
    ASSERT_EQ(back->history.size(), 1U);
    EXPECT_TRUE(back->history[0].isMuted);
    EXPECT_EQ(runtime::FromJson<Secret>("{\"value_\":9}")->value(), 9);
}

TEST(Json, FailuresComeBackAsResults) {
    // The first three rows and the last break the parser; "wrong type" and "not an object" are
    // valid JSON that does not fit the record.
    static const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"syntax", "{\"sfxVolume\":}"},
        {"truncated", "{\"sfxVolume\":1"},
        {"empty", ""},
        {"wrong type", "{\"sfxVolume\":\"loud\"}"},
        {"not an object", "[1,2]"},
        {"too deep", std::string(300, '[') + std::string(300, ']')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = runtime::FromJson<AudioSettings>(c.text);
        ASSERT_FALSE(read);
        EXPECT_FALSE(read.error().empty());
    }
    // The nesting limit lies somewhere from 200 to 299 levels. Parsing without a record shows that
    // depth is what fails, as arrays would not fit AudioSettings anyway.
    EXPECT_TRUE(runtime::ParseJson(std::string(200, '[') + std::string(200, ']')));
    EXPECT_FALSE(runtime::ParseJson(std::string(300, '[') + std::string(300, ']')));
    const auto parsed = runtime::ParseOrderedJson("{\"b\":1,\"a\":2}");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(runtime::ToJsonCompact(*parsed), "{\"b\":1,\"a\":2}");
    // The same input through the plain parser comes out sorted by key, so use the ordered one
    // where the order of the text matters.
    EXPECT_EQ(runtime::ToJsonCompact(*runtime::ParseJson("{\"b\":1,\"a\":2}")), "{\"a\":2,\"b\":1}");
}

}  // namespace
