#pragma once

#include <string>

#include "engine/core/ApplicationState.h"

namespace engine {

// The current Engine's application settings and host state (see ApplicationState). Main thread only.
class Application {
public:
    // The data folder, as text without a trailing separator.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
    // The read-only assets folder.
    static std::string assetsPath();
    static void SetAssetsPath(const std::string& path);

    // -1: the host's default pace. The shell sets 45.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // 0: do not wait for vertical blanking.
    static int vSyncCount();
    static void SetVSyncCount(int count);
    static ThreadPriority backgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(ThreadPriority priority);

    // True while an Engine exists.
    static bool isPlaying();
    static bool isFocused();
    static bool isPaused();
    // Asks the host to end the application; it reads quitRequested() after each frame.
    static void Quit();
    static bool quitRequested();
};

}  // namespace engine
