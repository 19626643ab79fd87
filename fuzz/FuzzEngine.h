#pragma once

// A fresh engine for the targets that run components: a virtual clock that moves 1/45 s per frame, a fixed
// calendar clock, and a data folder of its own inside the scratch folder, emptied when the engine is made.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FixedWallClock.h"
#include "engine/core/VirtualClock.h"
#include "fuzz/FuzzSupport.h"

namespace fuzzsupport {

inline std::unique_ptr<engine::Engine> MakeEngine(const std::string& dataFolderName = "data") {
    const std::filesystem::path data = ScratchDir() / dataFolderName;
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    std::filesystem::create_directories(data);
    engine::EngineOptions options;
    auto clock = std::make_shared<engine::VirtualClock>(1.0 / 45.0);
    // 2025-03-14 09:26:53 UTC.
    auto wallClock = std::make_shared<engine::FixedWallClock>(
        std::chrono::system_clock::time_point{std::chrono::seconds{1741944413}}, 0);
    wallClock->Follow(clock);
    options.clock = clock;
    options.wallClock = wallClock;
    options.persistentDataPath = data;
    return std::make_unique<engine::Engine>(options);
}

}  // namespace fuzzsupport
