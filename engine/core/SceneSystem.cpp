/*
 * Builds, tracks and tears down the scenes of one engine. Synchronous loads outside a frame run at
 * once; the other accepted loads and unloads become requests that ProcessRequests works through in
 * order. Build and Unload do the actual work and raise the scene events, while Finish reports the
 * outcome to the caller's AsyncOperation. An unloaded scene moves to a holding list and is freed
 * by ReleaseUnloaded, so references to it outlive the callbacks of its unloading.
 */
#include "engine/core/SceneSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// The scene that exists before the first load, so that objects made by tests or start-up code have a home.
constexpr const char* kInitialSceneName = "Untitled";
// Hooks may create objects while a scene is torn down; give up after this many sweeps.
constexpr int kUnloadSweeps = 8;
}  // namespace

SceneSystem::SceneSystem(Engine& engine) : engine_{engine} {
    scenes_.push_back(MakeScene(kInitialSceneName));
    active_ = scenes_.back().get();
}

SceneSystem::~SceneSystem() = default;

std::unique_ptr<Scene> SceneSystem::MakeScene(std::string name) {
    // Handles count up from 1, so 0, the default unloadHandle of a Request, matches no scene.
    return std::make_unique<Scene>(std::move(name), nextHandle_++);
}

void SceneSystem::RegisterBuilder(std::string name, SceneManager::Builder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneSystem::HasBuilder(std::string_view name) const { return builders_.find(name) != builders_.end(); }

void SceneSystem::LogUnknown(std::string_view name) const {
    Log::Error("Scene '" + std::string{name} + "' cannot be loaded: no scene of that name is registered");
}

void SceneSystem::LoadScene(std::string_view name, LoadSceneMode mode) {
    // Checked at the call, so an unknown name is logged right away and never queued.
    if (!HasBuilder(name)) {
        LogUnknown(name);
        return;
    }
    if (engine_.inFrame()) {
        Request request;
        request.kind = Request::Kind::Load;
        request.name = std::string{name};
        request.mode = mode;
        requests_.push_back(std::move(request));
        return;
    }
    Engine::CallbackScope scope{engine_};
    Build(std::string{name}, mode);
}

std::shared_ptr<AsyncOperation> SceneSystem::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto operation = std::make_shared<AsyncOperation>(std::string{name});
    if (!HasBuilder(name)) {
        LogUnknown(name);
        // The operation is already finished when the caller gets it, and completed is not raised
        // on this path, so the flags carry the result.
        operation->done_ = true;
        operation->failed_ = true;
        return operation;
    }
    Request request;
    request.kind = Request::Kind::Load;
    request.name = std::string{name};
    request.mode = mode;
    request.operation = operation;
    request.async = true;
    // Queued even outside a frame, unlike LoadScene: an asynchronous load advances only in
    // ProcessRequests.
    requests_.push_back(std::move(request));
    return operation;
}

std::shared_ptr<AsyncOperation> SceneSystem::UnloadSceneAsync(Scene& scene) {
    auto operation = std::make_shared<AsyncOperation>(scene.name());
    if (&scene == persistent_.get()) {
        Log::Error("Scene '" + scene.name() + "' cannot be unloaded: it holds the persistent objects");
        operation->done_ = true;
        operation->failed_ = true;
        return operation;
    }
    Request request;
    request.kind = Request::Kind::Unload;
    request.name = scene.name();
    // The handle is kept instead of a pointer because the scene may be unloaded and freed before
    // the request runs.
    request.unloadHandle = scene.handle();
    request.operation = operation;
    request.async = true;
    requests_.push_back(std::move(request));
    return operation;
}

std::shared_ptr<AsyncOperation> SceneSystem::UnloadSceneAsync(std::string_view name) {
    // Scenes are stored in load order, so searching from the back finds the newest. If "main" is
    // loaded with handles 2 and 5, this picks 5.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
        if ((*it)->name() == name) {
            return UnloadSceneAsync(**it);
        }
    }
    Log::Error("Scene '" + std::string{name} + "' cannot be unloaded: it is not loaded");
    auto operation = std::make_shared<AsyncOperation>(std::string{name});
    operation->done_ = true;
    operation->failed_ = true;
    return operation;
}

// Creates a scene if none is active, so a mere query can add to scenes_; no activeSceneChanged is
// raised for it.
Scene& SceneSystem::activeScene() {
    if (active_ == nullptr) {
        // Every scene was unloaded (single load in progress, or a failed build): never leave objects homeless.
        scenes_.push_back(MakeScene(kInitialSceneName));
        active_ = scenes_.back().get();
    }
    return *active_;
}

bool SceneSystem::SetActiveScene(Scene& scene) {
    if (!scene.isLoaded() || &scene == persistent_.get()) {
        return false;
    }
    // Choosing the scene that is already active succeeds without an event. Otherwise active_
    // changes first, so listeners already see the new scene.
    if (active_ != &scene) {
        Scene* previous = active_;
        active_ = &scene;
        activeSceneChanged.Invoke(previous, scene);
    }
    return true;
}

Scene* SceneSystem::GetSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) {
        return nullptr;
    }
    return scenes_[static_cast<std::size_t>(index)].get();
}

// Returns the oldest match among scenes of the same name, whereas unloading by name takes the
// newest.
Scene* SceneSystem::GetSceneByName(std::string_view name) const {
    for (const auto& scene : scenes_) {
        if (scene->name() == name) {
            return scene.get();
        }
    }
    if (persistent_ && persistent_->name() == name) {
        return persistent_.get();
    }
    return nullptr;
}

Scene& SceneSystem::persistentScene() {
    if (!persistent_) {
        // Made on first use and kept outside scenes_, which is why sceneCount, GetSceneAt and
        // single-mode loads pass over it.
        persistent_ = MakeScene(SceneManager::kPersistentSceneName);
    }
    return *persistent_;
}

std::vector<Scene*> SceneSystem::LoadedScenes() const {
    std::vector<Scene*> loaded;
    loaded.reserve(scenes_.size() + 1);
    for (const auto& scene : scenes_) {
        loaded.push_back(scene.get());
    }
    if (persistent_) {
        loaded.push_back(persistent_.get());
    }
    return loaded;
}

void SceneSystem::Unload(Scene& scene) {
    for (int sweep = 0; sweep < kUnloadSweeps && !scene.roots_.empty(); ++sweep) {
        // Destroying a root changes roots_ and its hooks may destroy other roots, so the sweep
        // walks a copy of weak references and skips those that died meanwhile. A root created by a
        // hook is caught by the next sweep.
        std::vector<WeakRef<GameObject>> roots;
        for (auto& root : scene.roots_) {
            roots.emplace_back(root.get());
        }
        for (const auto& root : roots) {
            if (GameObject* object = root.get()) {
                engine_.DestroyGameObjectNow(*object);
            }
        }
    }
    // Cleared before the events below, so SetActiveScene refuses this scene if a listener asks for
    // it.
    scene.loaded_ = false;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it != scenes_.end()) {
        // Ownership moves to unloaded_ instead of ending here: the scene reference is still used
        // below and passed to listeners.
        unloaded_.push_back(std::move(*it));
        scenes_.erase(it);
    }
    Scene* newActive = nullptr;
    if (active_ == &scene) {
        // The replacement is chosen before any event is raised, so listeners of sceneUnloaded do
        // not find the dying scene active. With no scene left, active_ is null and no change is
        // announced here.
        active_ = scenes_.empty() ? nullptr : scenes_.front().get();
        newActive = active_;
    }
    sceneUnloaded.Invoke(scene);
    if (newActive != nullptr) {
        activeSceneChanged.Invoke(&scene, *newActive);
    }
}

void SceneSystem::Build(const std::string& name, LoadSceneMode mode) {
    auto builder = builders_.find(name);
    if (builder == builders_.end()) {
        LogUnknown(name);
        return;
    }
    if (mode == LoadSceneMode::Single) {
        // Unload erases from scenes_, so the loop needs its own list of pointers.
        std::vector<Scene*> old;
        for (auto& scene : scenes_) {
            old.push_back(scene.get());
        }
        for (Scene* scene : old) {
            Unload(*scene);
        }
    }
    scenes_.push_back(MakeScene(name));
    // The reference stays good when scenes_ grows, because the vector holds pointers to the
    // scenes.
    Scene& scene = *scenes_.back();
    // Read after the unloading above. Replacing scenes A (active) and B by C normally announces A
    // to B while A unloads, then null to C below.
    Scene* previousActive = active_;
    if (mode == LoadSceneMode::Single || active_ == nullptr) {
        active_ = &scene;
    }
    // Saved and restored instead of reset to null, so a nested build gives the outer scene back.
    Scene* previousBuilding = building_;
    building_ = &scene;
    engine_.BeginBuild();
    // Exceptions stop here so that building_ is restored and EndBuild matches BeginBuild. The
    // objects made before the exception stay in the scene.
    try {
        // Copy: the builder may register builders.
        SceneManager::Builder build = builder->second;
        build(scene);
    } catch (const std::exception& e) {
        Log::Error("Scene '" + name + "' was built only in part: " + e.what());
    } catch (...) {
        Log::Error("Scene '" + name + "' was built only in part");
    }
    building_ = previousBuilding;
    engine_.EndBuild();
    if (active_ == &scene && previousActive != &scene) {
        activeSceneChanged.Invoke(previousActive, scene);
    }
    // Hooks or listeners may have unloaded the scene by now, and then it is not announced as
    // loaded.
    if (scene.isLoaded()) {
        sceneLoaded.Invoke(scene, mode);
    }
}

// Sets the final state before raising completed, so listeners can read the result from the
// operation.
void SceneSystem::Finish(AsyncOperation& operation, float progress, bool failed) {
    operation.progress_ = progress;
    operation.done_ = true;
    operation.failed_ = failed;
    operation.completed.Invoke(operation);
}

void SceneSystem::ProcessRequests() {
    if (requests_.empty()) {
        // The common frame: nothing to do, and nothing allocated (a deque allocates even when empty).
        return;
    }
    Engine::CallbackScope scope{engine_};
    // Requests made while these run wait for the next frame.
    const std::size_t count = requests_.size();
    std::deque<Request> later;
    bool asyncBlocked = false;
    for (std::size_t i = 0; i < count; ++i) {
        Request request = std::move(requests_.front());
        requests_.pop_front();
        if (request.kind == Request::Kind::Unload) {
            Scene* target = nullptr;
            for (auto& scene : scenes_) {
                if (scene->handle() == request.unloadHandle) {
                    target = scene.get();
                }
            }
            // The scene is already gone, for example after two unload requests for it. The goal is
            // met, so the second request succeeds too.
            if (target == nullptr) {
                Finish(*request.operation, 1.0f, false);
            } else if (scenes_.size() == 1) {
                Log::Error("Scene '" + request.name + "' cannot be unloaded: it is the only loaded scene");
                Finish(*request.operation, 0.0f, true);
            } else {
                Unload(*target);
                Finish(*request.operation, 1.0f, false);
            }
            continue;
        }
        // Synchronous loads, like unloads, ignore asyncBlocked and run even while an asynchronous
        // load is held.
        if (!request.async) {
            Build(request.name, request.mode);
            continue;
        }
        // Asynchronous loads activate in request order: one held at 0.9 holds back those behind it.
        if (asyncBlocked) {
            later.push_back(std::move(request));
            continue;
        }
        // An asynchronous load takes at least two passes. For loads A and B, pass 1 puts A at 0.9,
        // pass 2 builds A and puts B at 0.9, and pass 3 builds B, if both allow activation.
        if (!request.prepared) {
            request.prepared = true;
            request.operation->progress_ = 0.9f;
            asyncBlocked = true;
            later.push_back(std::move(request));
            continue;
        }
        if (!request.operation->allowSceneActivation) {
            asyncBlocked = true;
            later.push_back(std::move(request));
            continue;
        }
        Build(request.name, request.mode);
        Finish(*request.operation, 1.0f, false);
    }
    // Held and waiting loads go first again, ahead of requests made during this pass.
    while (!later.empty()) {
        // Taking from the back and pushing to the front keeps the order: later {A, B} and
        // requests_ {C} become {A, B, C}.
        requests_.push_front(std::move(later.back()));
        later.pop_back();
    }
}

// Unlike Unload, this raises no scene events and leaves the scenes in their lists, so the pointers
// in all stay valid. The persistent scene comes last, so its objects outlive those of the other
// scenes.
void SceneSystem::UnloadAll() {
    std::vector<Scene*> all = LoadedScenes();
    for (Scene* scene : all) {
        for (int sweep = 0; sweep < kUnloadSweeps && !scene->roots_.empty(); ++sweep) {
            std::vector<WeakRef<GameObject>> roots;
            for (auto& root : scene->roots_) {
                roots.emplace_back(root.get());
            }
            for (const auto& root : roots) {
                if (GameObject* object = root.get()) {
                    engine_.DestroyGameObjectNow(*object);
                }
            }
        }
        scene->loaded_ = false;
    }
    // Done last, so that requests made by hooks during the teardown are dropped as well. Their
    // operations are not finished.
    requests_.clear();
}

// Pointers and references to the unloaded scenes dangle after this, so it must not run while
// Build, Unload or a listener still uses one.
void SceneSystem::ReleaseUnloaded() { unloaded_.clear(); }

}  // namespace engine
