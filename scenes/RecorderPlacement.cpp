/*
 * Creates the session recorder on an object of its own and links it with the dashboard. The time
 * limit is handed over as two functions, so each call sees the application manager's current
 * settings.
 */
#include "scenes/RecorderPlacement.h"

#include "app/ApplicationManager.h"
#include "display/DashboardPanel.h"
#include "recording/session/EEGRecorder.h"

EEGRecorder& RecorderPlacement::Place(engine::GameObject* parent, DashboardPanel& dashboard,
                                      engine::GameObject* savingIndicator) {
    engine::GameObject* object{engine::GameObject::Create("EEGRecorder", parent)};
    auto* recorder = object->AddComponent<EEGRecorder>();
    recorder->savingOngoingUI = savingIndicator;
    // The settings are read when they are needed: the application manager is the first scene's.
    recorder->enableSessionTimeLimit = [] {
        // Without an application manager the limit counts as off, and its length below as 0.
        const ApplicationManager* app{ApplicationManager::instance()};
        return app != nullptr && app->enableSessionTimeLimit;
    };
    recorder->sessionTimeLimit = [] {
        const ApplicationManager* app{ApplicationManager::instance()};
        return app != nullptr ? app->sessionTimeLimit : 0.0F;
    };
    dashboard.eegRecorder = recorder;
    return *recorder;
}
