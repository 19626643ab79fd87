#pragma once

#include "engine/automation/AutomationDriver.h"

namespace platform {

// The driver's "camera.show" {"file": PNG file or folder}: the picture camera films that from now on. It answers
// the size of the picture it shows, and an error when the app's camera is not the picture camera or the file
// cannot be shown (the camera then keeps its picture). Main thread only.
class CameraCommands {
public:
    static void Register(engine::AutomationDriver& driver);
};

}  // namespace platform
