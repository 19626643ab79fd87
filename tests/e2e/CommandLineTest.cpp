// The kelvara program's command line as a person meets it: the version, the list of options, a wrong scene name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/FileChecks.h"
#include "tests/e2e/KelvaraProcess.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SourceTree.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

// The exit code stays optional, so comparing it with a number fails when Finish gave none.
struct Outcome {
    std::optional<int> exitCode;
    std::string out;
    std::string err;
};

// Standard output is drained until ReadLine gives no line, waiting up to 20 seconds for each.
// Finish comes next, and only then is the stderr file read, while its temporary folder still
// exists. The folder is declared before the process, so it also outlives it.
Outcome RunKelvara(const std::vector<std::string>& arguments) {
    const testsupport::TempDir temp;
    std::vector<std::string> command{KelvaraProcess::Binary().string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    KelvaraProcess app{command, temp.path() / "stderr.txt"};
    Outcome run;
    while (const auto line = app.ReadLine(milliseconds{20000})) {
        run.out += *line + "\n";
    }
    run.exitCode = app.Finish(milliseconds{20000});
    run.err = ReadFile(temp.path() / "stderr.txt");
    return run;
}

TEST(CommandLineTest, VersionPrintsTheVersionAndTheBuildOfTheAsset) {
    const Outcome run{RunKelvara({"--version"})};
    EXPECT_EQ(run.exitCode, 0);
    // The build is the first field of the build-version asset's second line.
    const std::string asset{ReadFile(testsupport::AssetsDir() / "build-version.txt")};
    // Without a newline, find gives npos and npos + 1 wraps to 0, so the whole text would be taken
    // as the second line.
    const std::string second{asset.substr(asset.find('\n') + 1)};
    const std::string build{second.substr(0, second.find(','))};
    // regex_match has to cover the whole output, so an extra line before or after the version
    // fails too.
    EXPECT_TRUE(std::regex_match(run.out, std::regex{"kelvara [0-9]+\\.[0-9]+\\.[0-9]+ \\(build " + build + "\\)\n"}))
        << run.out;
}

TEST(CommandLineTest, AnUnknownSceneIsRefusedWithTheListOfScenes) {
    const Outcome run{RunKelvara({"--headless", "--scene", "dashbord"})};
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("unknown scene: dashbord ("), std::string::npos) << run.err;
    for (const char* scene : {"first", "main", "main_mobile", "monitor", "gallery"}) {
        SCOPED_TRACE(scene);
        // The characters around the name keep "main" from being found inside "main_mobile", where
        // an underscore follows it.
        EXPECT_TRUE(std::regex_search(run.err, std::regex{std::string{"[(, ]"} + scene + "[,) ]"})) << run.err;
    }
}

TEST(CommandLineTest, TheReadmeNamesEveryOptionTheHelpLists) {
    const Outcome run{RunKelvara({"--help"})};
    EXPECT_EQ(run.exitCode, 0);
    std::set<std::string> options;
    const std::regex option{"--[a-z][a-z-]*"};
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), option); it != std::sregex_iterator{}; ++it) {
        options.insert(it->str());
    }
    // With no options found, the loop below would pass without checking anything.
    EXPECT_GE(options.size(), 11U) << run.out;
    const std::string readme{ReadFile(testsupport::SourceDir() / "README.md")};
    for (const std::string& name : options) {
        SCOPED_TRACE(name);
        // Only the opening backtick is searched for, so an option written together with its value
        // counts as well.
        EXPECT_NE(readme.find("`" + name), std::string::npos);
    }
}

}  // namespace
}  // namespace e2e
