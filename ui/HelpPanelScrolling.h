#pragma once

#include "engine/core/Behaviour.h"

// Sits on a navigation button of the help panel and tells how far one press moves the pages: negative on the
// "next" button (the pages move left), positive on the "previous" one.
class HelpPanelScrolling final : public engine::Behaviour {
public:
    float panelSize{500.0F};
};
