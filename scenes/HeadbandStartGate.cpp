/*
 * Asks for the location permission when it is missing, then activates the object that holds the
 * headband systems. Start either opens at once or leaves the waiting to a task kept in asking_,
 * and both paths end in Open.
 */
#include "scenes/HeadbandStartGate.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "platform/common/PlatformServices.h"

void HeadbandStartGate::Start() {
    if (platform::PlatformServices::Permissions().HasUserAuthorizedPermission(LocationPermission)) {
        Open();
        return;
    }
    asking_.Start(*this, AskThenOpen());
}

engine::Task HeadbandStartGate::AskThenOpen() {
    platform::PlatformServices::Permissions().RequestUserPermission(LocationPermission);
    // The dialog comes up at the start of the next frame and takes the focus until it is answered.
    co_await engine::NextFrame();
    co_await engine::Until([] { return engine::Application::isFocused(); });
    Open();
}

void HeadbandStartGate::Open() {
    if (opened_) {
        return;
    }
    // Set before the activation, so any further call to Open returns above and the holder is not
    // activated twice.
    opened_ = true;
    if (!platform::PlatformServices::Permissions().HasUserAuthorizedPermission(LocationPermission)) {
        engine::Log::Warning("The location permission is not granted; the headband link stays off");
    }
    if (engine::GameObject* holder = systems.get()) {
        holder->SetActive(true);
    }
}
