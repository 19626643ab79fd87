#pragma once

#include "engine/gui/ILayoutElement.h"
#include "engine/gui/LayoutKey.h"
#include "engine/gui/UIBehaviour.h"

namespace engine {

// Overrides the sizes a layout group reads for its object (values below zero
// leave them to the object's other sources), or takes the object out of its
// parent's layout altogether (ignoreLayout).
class LayoutElement final : public UIBehaviour, public ILayoutElement {
public:
    bool ignoreLayout{false};
    float minWidth{-1.0F};
    float minHeight{-1.0F};
    float preferredWidth{-1.0F};
    float preferredHeight{-1.0F};
    float flexibleWidth{-1.0F};
    float flexibleHeight{-1.0F};
    int priority{1};

    float layoutMinWidth() const override { return minWidth; }
    float layoutPreferredWidth() const override { return preferredWidth; }
    float layoutFlexibleWidth() const override { return flexibleWidth; }
    float layoutMinHeight() const override { return minHeight; }
    float layoutPreferredHeight() const override { return preferredHeight; }
    float layoutFlexibleHeight() const override { return flexibleHeight; }
    int layoutPriority() const override { return priority; }
    bool layoutSourceActive() const override { return isActiveAndEnabled(); }
    void AddLayoutInputs(LayoutKey& key) override {
        key.Add(ignoreLayout);
        key.Add(minWidth);
        key.Add(minHeight);
        key.Add(preferredWidth);
        key.Add(preferredHeight);
        key.Add(flexibleWidth);
        key.Add(flexibleHeight);
        key.Add(priority);
    }
};

}  // namespace engine
