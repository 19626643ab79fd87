/*
 * Registers a canvas with the GUI while it is enabled and tells whether it heads its tree.
 */
#include "engine/gui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GuiSystem.h"

namespace engine {

namespace {
std::uint64_t nextEnableOrder{1};
}  // namespace

bool Canvas::isRootCanvas() const {
    for (const GameObject* up{gameObject().parent()}; up != nullptr; up = up->parent()) {
        // A disabled canvas above does not count, so this one can still be a root.
        if (const Canvas * canvas{up->GetComponent<Canvas>()}; canvas != nullptr && canvas->isActiveAndEnabled()) {
            return false;
        }
    }
    return true;
}

void Canvas::OnEnable() {
    // Taken anew at each enabling, so a re-enabled canvas goes behind its equals in the order.
    enableOrder_ = nextEnableOrder++;
    GuiSystem::Current().RegisterCanvas(*this);
}

void Canvas::OnDisable() {
    if (GuiSystem * gui{GuiSystem::TryCurrent()}) {
        gui->UnregisterCanvas(*this);
    }
}

}  // namespace engine
