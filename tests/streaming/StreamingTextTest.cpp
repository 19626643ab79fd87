/*
 * Reads the stream's text tables, one CSV file per language, and compares their keys with the
 * English ones. The English keys must in turn include those of the stream's statuses and settings
 * errors.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "streaming/OscSender.h"
#include "streaming/OscSettings.h"
#include "tests/support/SourceTree.h"

namespace {

// The keys of every row of a text table (the part before the first comma), in order.
std::vector<std::string> Keys(const std::string& language) {
    // A file that cannot be opened leaves the text empty, so the header check below reports the
    // language.
    std::ifstream file{testsupport::AssetsDir() / "text" / "StreamingText" / (language + ".csv")};
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> keys;
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, "Key,Text") << language;
    while (std::getline(text, line)) {
        EXPECT_FALSE(line.empty()) << language << ": an empty line is a broken row";
        // Only the first comma separates, so the text may contain more of them.
        keys.push_back(line.substr(0, line.find(',')));
    }
    return keys;
}

TEST(StreamingTextTest, EveryLanguageHasTheSameKeysAndEveryKeyTheStreamShows) {
    const std::vector<std::string> english{Keys("EN")};
    // Without this, tables that are all empty would count as equal.
    ASSERT_FALSE(english.empty());
    for (const char* language : {"CN", "JP", "KR", "ZH_TW", "TH", "DE", "HU", "ES", "TR", "PL", "ID", "MY", "VN"}) {
        SCOPED_TRACE(language);
        EXPECT_EQ(Keys(language), english);
    }
    const std::set<std::string> keys{english.begin(), english.end()};
    // Assumes that the statuses run from 0 without gaps and that SocketFailed is the last; one
    // added after it would not be reached.
    for (int s{0}; s <= static_cast<int>(streaming::OscStatus::SocketFailed); ++s) {
        EXPECT_TRUE(keys.contains(std::string{streaming::OscStatusKey(static_cast<streaming::OscStatus>(s))})) << s;
    }
    using streaming::OscSettings;
    for (const char* key : {OscSettings::kHostEmptyKey, OscSettings::kHostInvalidKey, OscSettings::kPortOutOfRangeKey,
                            OscSettings::kAddressFormKey, OscSettings::kThresholdOutOfRangeKey}) {
        EXPECT_TRUE(keys.contains(key)) << key;
    }
}

}  // namespace
