#pragma once

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/InputEvent.h"
#include "engine/gui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace engine {

// A fresh engine with its GUI on a 1920 x 1200 screen and one root canvas
// without a scaler (one canvas unit is one pixel), plus helpers that feed
// pointer events and run the frame that handles them.
class GuiTest : public testsupport::EngineTest {
public:
    GuiTest() : gui_{GuiSystem::Current()} {
        gui_.SetScreenSize(1920, 1200);
        canvasObject_ = GameObject::Create("Canvas");
        canvasObject_->AddComponent<RectTransform>();
        canvas_ = canvasObject_->AddComponent<Canvas>();
    }

    GuiSystem& gui() { return gui_; }
    GameObject& root() { return *canvasObject_; }
    Canvas& canvas() { return *canvas_; }

    // A child of `parent` at a canvas position (centre, y up) with a size.
    static RectTransform& Place(GameObject& parent, const char* name, Vector2 center, Vector2 size) {
        GameObject* object{GameObject::Create(name, &parent)};
        RectTransform* rect{object->AddComponent<RectTransform>()};
        rect->anchorMin = Vector2::zero();
        rect->anchorMax = Vector2::zero();
        rect->anchoredPosition = center;
        rect->sizeDelta = size;
        return *rect;
    }

    // Device pixels (y down) of a canvas point (y up) on this screen.
    static Vector2 Device(Vector2 canvasPoint) { return Vector2{canvasPoint.x, 1200.0F - canvasPoint.y}; }

    void Push(InputEvent event) { gui_.inputQueue().Push(std::move(event)); }
    void Tap(Vector2 canvasPoint) {
        Push(InputEvent::PointerDown(Device(canvasPoint)));
        Push(InputEvent::PointerUp(Device(canvasPoint)));
        RunFrame();
    }
    // Press, move in `steps` frames to the end, release.
    void Drag(Vector2 from, Vector2 to, int steps = 4) {
        Push(InputEvent::PointerDown(Device(from)));
        RunFrame();
        for (int i{1}; i <= steps; ++i) {
            const float t{static_cast<float>(i) / static_cast<float>(steps)};
            Push(InputEvent::PointerMove(Device(Vector2::Lerp(from, to, t))));
            RunFrame();
        }
        Push(InputEvent::PointerUp(Device(to)));
        RunFrame();
    }

private:
    GuiSystem& gui_;
    GameObject* canvasObject_{nullptr};
    Canvas* canvas_{nullptr};
};

}  // namespace engine
