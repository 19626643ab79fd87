/*
 * Pins down how CSV text turns into rows of fields and how CSV files are written and read. One
 * overload splits at a separator and knows no quotes; the other takes a regular expression, and
 * for the known field pattern its result is compared with that of std::regex. The file tests work
 * in a temporary folder and check the exact bytes written, the conversion to UTF-8 and the message
 * for each refusal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "recording/CSVHandler.h"
#include "tests/support/EngineTest.h"

namespace {

using Rows = CSVHandler::Rows;

// Reads as the text tables are read: the first line is a header and is skipped, so every input
// needs one before its data.
Rows Fields(std::string_view csv) { return CSVHandler::CsvToStringArr2D(csv, 1, CSVHandler::FieldPattern, ',', '"'); }

TEST(CSVHandlerTest, SeparatorOverloadSplitsWithoutQuoting) {
    // What follows the last line break counts as a line even when empty: "h\na\n" with one line
    // skipped gives {"a"} and {""}. Skipping past the end gives no rows at all, not an empty one.
    static const struct {
        const char* name;
        std::string_view csv;
        int skip;
        Rows rows;
    } cases[] = {
        {"plain rows", "h\na;b\nc", 1, {{"a", "b"}, {"c"}}},
        {"quotes are not special", "\"x;y\";z", 0, {{"\"x", "y\"", "z"}}},
        {"carriage return stays in the last field", "a;b\r\nc;d\r\n", 0, {{"a", "b\r"}, {"c", "d\r"}, {""}}},
        {"final line break gives an empty row", "h\na\n", 1, {{"a"}, {""}}},
        {"more lines skipped than there are", "a\nb", 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CSVHandler::CsvToStringArr2D(c.csv, c.skip, ';'), c.rows);
    }
}

TEST(CSVHandlerTest, FieldPatternReadsTextTableRows) {
    // An empty line still gives one empty field, which is why a final line break adds a row {""}.
    // Doubled quotes inside a field stay doubled, while the three at the end of the "say" case all
    // go.
    static const struct {
        const char* name;
        std::string_view csv;
        Rows rows;
    } cases[] = {
        {"key and text", "Key,Text\nUI_A,Hello", {{"UI_A", "Hello"}}},
        {"quoted text with a comma", "Key,Text\nk,\"Hello, world\"", {{"k", "Hello, world"}}},
        {"inner doubled quote kept, quotes at the end lost",
         "Key,Text\nk,\"say \"\"hi\"\" now \"\"\"",
         {{"k", "say \"\"hi\"\" now "}}},
        {"curly quotes act as plain ones", "Key,Text\nk,\u201Ca, b\u201D", {{"k", "a, b"}}},
        {"empty middle field", "Key,Text\na,,b", {{"a", "", "b"}}},
        {"trailing comma", "Key,Text\na,", {{"a", ""}}},
        {"a leading comma ends the line after one empty field", "Key,Text\n,x", {{""}}},
        {"final line break gives one empty field", "Key,Text\na,b\n", {{"a", "b"}, {""}}},
        // A quoted text ends at its closing quote, so the carriage return after it is not part of any match.
        {"carriage return stays in an unquoted text only",
         "Key,Text\r\na,b\r\nc,\"d\"\r\n",
         {{"a", "b\r"}, {"c", "d"}, {""}}},
        {"unterminated quote takes the run to the next comma", "Key,Text\nk,\"abc,d", {{"k", "abc", "d"}}},
        {"quote run of even length closes one quote early", "Key,Text\nk,\"ab\"\"cd,e", {{"k", "ab", "e"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fields(c.csv), c.rows);
    }
}

// The linear scanner must give the very matches of the regular expression, including its backtracking into the
// last even run of quotes and the rule for empty matches.
TEST(CSVHandlerTest, FieldScannerAgreesWithTheRegularExpression) {
    const std::string pattern{CSVHandler::FieldPattern};
    // The same expression with an empty group appended is not recognised as the field pattern, so std::regex
    // matches it.
    const std::string viaRegex{pattern + "(?:)"};
    // The fixed seed makes a failure repeat: std::mt19937 yields the same numbers on every
    // platform, and a plain modulo avoids the library's distributions, whose results may differ.
    std::mt19937 random{12345};
    // The quote stands in the list twice, so about a third of the characters are quotes and runs
    // of them, the hard case, come up often.
    const char alphabet[] = {'a', 'b', ',', '"', '"', '\r'};
    for (int n{0}; n < 3000; ++n) {
        std::string line;
        // Lengths run from 0 to 10, so the empty line is tried too.
        const int length{static_cast<int>(random() % 11)};
        for (int i{0}; i < length; ++i) {
            line += alphabet[random() % sizeof(alphabet)];
        }
        const std::string csv{"h\n" + line};
        const Rows fast{CSVHandler::CsvToStringArr2D(csv, 1, pattern, ',', '"')};
        const Rows slow{CSVHandler::CsvToStringArr2D(csv, 1, viaRegex, ',', '"')};
        ASSERT_EQ(fast, slow) << "line: " << line;
    }
}

// No time is measured: a matcher that goes back over the line for each character, or recurses once
// per character, would show as a very slow or crashed run. The opening quote is not part of the
// field, hence exactly 100000 characters.
TEST(CSVHandlerTest, UnterminatedQuoteOnALongLineIsReadPromptly) {
    const std::string line{"k,\"" + std::string(100000, 'x')};
    const Rows rows{Fields("h\n" + line)};
    ASSERT_EQ(rows.size(), 1U);
    ASSERT_EQ(rows[0].size(), 2U);
    EXPECT_EQ(rows[0][1].size(), 100000U);
}

TEST(CSVHandlerTest, BrokenPatternIsLoggedAndGivesNoRows) {
    // The capture has to exist before the call, or the message would be logged unseen. The pattern
    // is an unclosed group, and the error must end as a log line and an empty result, not as an
    // exception.
    engine::ScopedLogCapture log;
    EXPECT_TRUE(CSVHandler::CsvToStringArr2D("h\na", 1, "(", ',', '"').empty());
    EXPECT_TRUE(log.HasFragment("CSV pattern does not compile: ("));
}

// GoogleTest builds a new fixture for each test, so files of one test are not seen by the next.
class CSVHandlerFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_;
};

// A name counts as having the extension when ".csv" stands anywhere in it, so "a.csv.bak" is left
// as it is.
TEST_F(CSVHandlerFileTest, WriteCsvAppendsTheExtensionOnlyWhenTheNameLacksIt) {
    static const struct {
        const char* filename;
        const char* written;
    } cases[] = {
        {"session", "session.csv"},
        {"session.csv", "session.csv"},
        {"a.csv.bak", "a.csv.bak"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filename);
        // The test does not create this folder; the first WriteCsv has to.
        const std::string folder{(dir_.path() / "Sessions").string()};
        auto path = CSVHandler::WriteCsv("a,b\n1,2", folder, c.filename);
        ASSERT_TRUE(path.has_value()) << path.error();
        EXPECT_EQ(*path, (dir_.path() / "Sessions" / c.written).string());
        std::ifstream in{*path, std::ios::binary};
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>{in}, {}), "a,b\n1,2");
    }
    // The new text is shorter than the 7 bytes already in session.csv, so a write that did not
    // truncate would leave old bytes behind it.
    auto again = CSVHandler::WriteCsv("new", (dir_.path() / "Sessions").string(), "session");
    ASSERT_TRUE(again.has_value());
    std::ifstream in{*again, std::ios::binary};
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>{in}, {}), "new") << "the file is replaced whole";
}

TEST_F(CSVHandlerFileTest, ReadCsvContentAsBytesGivesUtf8) {
    // The UTF-16 inputs hold zero bytes, so their lengths are given; a bare literal would end at
    // the first zero. For the little-endian one that is 2 bytes of mark and 3 units of 2 bytes, 8
    // in all. A byte that is no valid UTF-8 becomes U+FFFD, the bytes EF BF BD.
    static const struct {
        const char* name;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"plain UTF-8", "K,\xC3\xA9", "K,\xC3\xA9"},
        {"byte-order mark dropped", "\xEF\xBB\xBFK,v", "K,v"},
        {"UTF-16 little endian", std::string{"\xFF\xFEK\0,\0\xE9\0", 8}, "K,\xC3\xA9"},
        {"UTF-16 big endian", std::string{"\xFE\xFF\0K\0,", 6}, "K,"},
        {"invalid byte replaced", "a\xFFz", "a\xEF\xBF\xBDz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file{dir_.path() / "in.csv"};
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before it is read.
        std::ofstream{file, std::ios::binary} << c.bytes;
        auto bytes = CSVHandler::ReadCsvContentAsBytes(file.string());
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.utf8);
    }
}

TEST_F(CSVHandlerFileTest, ReadCsvContentAsBytesRefusesWhatIsNotAFileItCanHold) {
    std::filesystem::create_directory(dir_.path() / "folder.csv");
    // Sparse: one byte past the cap without writing 64 MB.
    std::ofstream{dir_.path() / "huge.csv"};
    std::filesystem::resize_file(dir_.path() / "huge.csv", CSVHandler::MaxCsvFileBytes + 1);
    const struct {
        const char* name;
        std::string file;
        std::string error;
    } cases[] = {
        {"missing", (dir_.path() / "missing.csv").string(), "does not exist"},
        {"folder", (dir_.path() / "folder.csv").string(), "is a folder, not a file"},
        {"endless device", "/dev/zero", "is not a regular file (a device, a pipe or a socket)"},
        {"too large", (dir_.path() / "huge.csv").string(), "is larger than the 67108864 bytes such a file may hold"},
    };
    // The device never comes to an end, so it has to be refused for its type, before any attempt
    // to read it whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = CSVHandler::ReadCsvContentAsBytes(c.file);
        ASSERT_FALSE(bytes.has_value());
        EXPECT_EQ(bytes.error(), "Could not read " + c.file + ": " + c.error);
    }
}

TEST(CSVHandlerTest, StringArr2DToStringJoinsFieldsAndRows) {
    // Nothing is put between fields: each brings its own comma. Line breaks go between rows only,
    // and the header must end with its own.
    EXPECT_EQ(CSVHandler::StringArr2DToString({{"a,", "b"}, {"c,", "d"}}, "H1,H2\n"), "H1,H2\na,b\nc,d");
    EXPECT_EQ(CSVHandler::StringArr2DToString({{"x"}}, ""), "x");
    EXPECT_EQ(CSVHandler::StringArr2DToString({}, "head"), "head");
}

}  // namespace
