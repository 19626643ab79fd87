/*
 * Checks that loading a folder of attention model files fails with one exact message, the path of
 * the offending file followed by the reason, for a folder in a file's place, an oversized file and
 * a missing file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sim/AttentionModelFiles.h"
#include "tests/sim/SimTestPaths.h"
#include "tests/support/EngineTest.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

TEST(AttentionModelFilesTest, AModelFileItCannotHoldNamesTheFileAndWhy) {
    const testsupport::TempDir dir;
    const struct {
        const char* name;
        std::string_view file;
        void (*spoil)(const fs::path&);
        std::string reason;
    } cases[]{
        {"a folder for the support vectors", kAttentionSupportVectorsFile,
         [](const fs::path& f) { fs::create_directory(f); }, "is a folder, not a file"},
        {"coefficients too large", kAttentionAlphaFile,
         [](const fs::path& f) {
             // The file has to exist before resize_file can grow it; the temporary stream is
             // closed at the end of this statement, so the resize works on a finished file.
             std::ofstream{f} << "1";
             fs::resize_file(f, kMaxAttentionModelFileBytes + 1);
         },
         "is larger than the 4194304 bytes such a file may hold"},
        {"no bias", kAttentionBiasFile, [](const fs::path&) {}, "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path models{dir.path() / c.name};
        fs::create_directories(models);
        // The bias file is not copied, so the "no bias" case has nothing to spoil. It is absent in
        // the other two cases as well, and there the spoiled file must still be the one reported.
        for (const std::string_view file : {kAttentionSupportVectorsFile, kAttentionAlphaFile}) {
            fs::copy_file(test::AssetsFolder() / "models" / file, models / file);
        }
        fs::remove(models / c.file);
        c.spoil(models / c.file);
        const auto model{LoadAttentionModel(models)};
        ASSERT_FALSE(model);
        EXPECT_EQ(model.error(), (models / c.file).string() + ": " + c.reason);
    }
}

}  // namespace
}  // namespace sim
