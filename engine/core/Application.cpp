/*
 * Passes static calls on to the ApplicationState of the current Engine, so no setting is stored
 * here and each Engine has its own. Everything except isPlaying goes through State() and so relies
 * on a current Engine; isPlaying is the one to ask first.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
ApplicationState& State() { return Engine::Current().application(); }
}  // namespace

std::string Application::persistentDataPath() {
    std::string path = State().persistentDataPath().string();
    // "/data//" becomes "/data", while the size test keeps a lone "/" from turning into an empty
    // path.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

void Application::SetPersistentDataPath(const std::string& path) { State().SetPersistentDataPath(path); }

std::string Application::assetsPath() { return State().assetsPath().string(); }

void Application::SetAssetsPath(const std::string& path) { State().SetAssetsPath(path); }

int Application::targetFrameRate() { return State().targetFrameRate; }

void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }

int Application::vSyncCount() { return State().vSyncCount; }

// A negative count is stored as 0, so readers need not handle one.
void Application::SetVSyncCount(int count) { State().vSyncCount = count < 0 ? 0 : count; }

ThreadPriority Application::backgroundLoadingPriority() { return State().backgroundLoadingPriority; }

void Application::SetBackgroundLoadingPriority(ThreadPriority priority) {
    State().backgroundLoadingPriority = priority;
}

bool Application::isPlaying() { return Engine::TryCurrent() != nullptr; }

bool Application::isFocused() { return State().focused; }

bool Application::isPaused() { return State().paused; }

// Only raises a flag: the call returns and the current frame runs on.
void Application::Quit() { State().quitRequested = true; }

bool Application::quitRequested() { return State().quitRequested; }

}  // namespace engine
