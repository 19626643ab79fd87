#pragma once

#include <filesystem>

namespace engine {

enum class ThreadPriority { Low, BelowNormal, Normal, High };

// The application settings and host state of one Engine, read through the Application facade. The host reads the
// frame-rate target, vSync count and quit request; the engine keeps pause and focus. Main thread only.
class ApplicationState {
public:
    ApplicationState();

    // The data folder: set from the command line (--data-dir) or tests; else the desktop default,
    // $XDG_DATA_HOME/kelvara or ~/.local/share/kelvara. Created when first read.
    const std::filesystem::path& persistentDataPath();
    void SetPersistentDataPath(std::filesystem::path path);

    // The read-only assets folder (the repository's assets/): set, else $KELVARA_ASSETS_DIR, else
    // $KELVARA_SOURCE_DIR/assets, else the source folder this program was built from.
    const std::filesystem::path& assetsPath() const { return assetsPath_; }
    void SetAssetsPath(std::filesystem::path path) { assetsPath_ = std::move(path); }

    static std::filesystem::path DefaultPersistentDataPath();
    static std::filesystem::path DefaultAssetsPath();

    int targetFrameRate{-1};
    int vSyncCount{1};
    ThreadPriority backgroundLoadingPriority{ThreadPriority::Normal};
    bool quitRequested{false};
    bool paused{false};
    bool focused{true};

private:
    std::filesystem::path dataPath_;
    std::filesystem::path assetsPath_;
    bool dataPathCreated_{false};
};

}  // namespace engine
