#pragma once

#include "engine/gui/UIBehaviour.h"

namespace engine {

// The root of a GUI tree drawn over the screen. Its rectangle spans the screen
// divided by its scale factor, so children laid out in canvas units grow with
// the screen (a CanvasScaler on the same object sets the factor). Root
// canvases are drawn in increasing sortingOrder (equal ones in the order they
// were enabled); a canvas below another canvas is part of that one's tree.
class Canvas final : public UIBehaviour {
public:
    int sortingOrder{0};

    // Device pixels per canvas unit.
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor) { scaleFactor_ = factor > 0.0F ? factor : 1.0F; }
    // The screen the canvas was last laid out for, in device pixels.
    float pixelWidth() const { return pixelWidth_; }
    float pixelHeight() const { return pixelHeight_; }
    void SetPixelSize(float width, float height) {
        pixelWidth_ = width;
        pixelHeight_ = height;
    }
    // No canvas above it in the tree.
    bool isRootCanvas() const;
    std::uint64_t enableOrder() const { return enableOrder_; }

    // What the GUI knows of this canvas's tree since its last layout: the tree's key after that layout, and
    // whether that layout changed nothing (the tree was already laid out). A tree whose key is still the same
    // and that was laid out is not laid out again.
    struct LayoutRecord {
        std::uint64_t key{0};
        bool settled{false};
    };
    LayoutRecord& layoutRecord() { return layoutRecord_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_{1.0F};
    float pixelWidth_{0.0F};
    float pixelHeight_{0.0F};
    std::uint64_t enableOrder_{0};
    LayoutRecord layoutRecord_{};
};

}  // namespace engine
