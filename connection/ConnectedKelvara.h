#pragma once

// A label with the connected headband's ID ("ID " + the ID). Main thread only.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Text.h"

class ConnectedKelvara final : public engine::Behaviour {
public:
    // Scene data.
    engine::WeakRef<engine::Text> displayID;

    void SetDisplayID(const std::string& id);
};
