#pragma once

#include "engine/gui/KeyCode.h"

namespace platform {

// The engine's key for a Qt key (Qt::Key), None for keys the app does not use.
engine::KeyCode KeyCodeFromQt(int qtKey);

}  // namespace platform
