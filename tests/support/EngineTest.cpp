/*
 * Builds what an engine test runs on and removes it afterwards: a temporary folder, a virtual
 * clock, a wall clock that follows it, and the engine. Options() hands over the same clocks and
 * folder each time, so time and stored data carry on across a restart.
 */
#include "tests/support/EngineTest.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>

namespace testsupport {

namespace {
std::atomic<unsigned> tempDirs{0};

std::filesystem::path MakeTempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "kelvara-test-" + std::to_string(::getpid()) + "-" + std::to_string(tempDirs.fetch_add(1));
    if (info != nullptr) {
        name += std::string{"-"} + info->name();
    }
    // Parameterized tests have slashes in their names, which would otherwise become nested
    // folders.
    for (char& c : name) {
        if (c == '/' || c == ' ') {
            c = '_';
        }
    }
    auto path = std::filesystem::temp_directory_path() / name;
    // An earlier process with the same id may have left a folder of this name.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// 2025-03-14 09:26:53 UTC.
constexpr std::int64_t kFixedUtcSeconds = 1741944413;
}  // namespace

TempDir::TempDir() : path_{MakeTempDir()} {}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error code overload does not throw on failure, which in a destructor would end the
    // program.
    std::filesystem::remove_all(path_, ignored);
}

EngineTest::EngineTest()
    : dataDir_{MakeTempDir()},
      clock_{std::make_shared<engine::VirtualClock>(1.0 / 45.0)},
      wallClock_{std::make_shared<engine::FixedWallClock>(
          std::chrono::system_clock::time_point{std::chrono::seconds{kFixedUtcSeconds}}, 0)} {
    engine::Log::SetStderrMinimumLevel(engine::LogLevel::Warning);
    wallClock_->Follow(clock_);
    engine_ = std::make_unique<engine::Engine>(Options());
}

void EngineTest::TearDown() { engine_.reset(); }

EngineTest::~EngineTest() {
    engine_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

engine::EngineOptions EngineTest::Options() const {
    engine::EngineOptions options;
    options.clock = clock_;
    options.wallClock = wallClock_;
    options.persistentDataPath = dataDir_;
    return options;
}

void EngineTest::RestartEngine() {
    // Destroyed first, because the assignment alone would build the new engine while the old one
    // still existed.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>(Options());
}

}  // namespace testsupport
