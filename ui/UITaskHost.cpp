/*
 * Keeps one host component, made by Get when there is none, and starts tasks on it; those that
 * arrive while it is not active wait in pending_ until OnEnable.
 */
#include "ui/UITaskHost.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/PersistentSingleton.h"

namespace {
using HostSingleton = engine::Singleton<UITaskHost>;
}  // namespace

UITaskHost& UITaskHost::Get() {
    if (UITaskHost* host = HostSingleton::instance()) {
        return *host;
    }
    engine::GameObject* object{engine::GameObject::Create("UITaskHost")};
    engine::Object::DontDestroyOnLoad(object);
    UITaskHost* host{object->AddComponent<UITaskHost>()};
    HostSingleton::Set(host);
    return *host;
}

engine::TaskHandle UITaskHost::Run(engine::Task task) {
    UITaskHost& host{Get()};
    if (!host.isActiveAndEnabled()) {
        host.pending_.push_back(std::move(task));
        return {};
    }
    return host.StartTask(std::move(task));
}

void UITaskHost::OnEnable() {
    // Swapped out before the loop, so a task queued while these start cannot disturb the walk, and
    // none is started twice.
    std::vector<engine::Task> waiting;
    waiting.swap(pending_);
    for (engine::Task& task : waiting) {
        StartTask(std::move(task));
    }
}

void UITaskHost::OnDestroy() { HostSingleton::Release(this); }
