#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/RectTransform.h"
#include "tests/support/EngineTest.h"
#include "ui/UIObject.h"

namespace uitest {

// A fresh engine with its GUI on a 1920 x 1200 screen and one root canvas, on the virtual clock (1/45 s a frame).
class UITest : public testsupport::EngineTest {
protected:
    UITest() {
        engine::GuiSystem::Current().SetScreenSize(1920, 1200);
        canvas_ = engine::GameObject::Create("Canvas");
        canvas_->AddComponent<engine::RectTransform>()->sizeDelta = engine::Vector2{1920.0F, 1200.0F};
        canvas_->AddComponent<engine::Canvas>();
    }

    engine::GameObject& canvas() { return *canvas_; }

    // A panel 400 x 300 at (100, 50) with its transitions set before it wakes, active or hidden.
    UIObject& MakePanel(std::vector<UIObject::Transition> appear, float appearSeconds,
                        std::vector<UIObject::Transition> disappear, float disappearSeconds, bool active = true) {
        engine::WeakRef<UIObject> made;
        {
            const engine::BuildScope build;
            engine::GameObject* object{engine::GameObject::Create("Panel", canvas_)};
            engine::RectTransform* rect{object->AddComponent<engine::RectTransform>()};
            rect->anchoredPosition = engine::Vector2{100.0F, 50.0F};
            rect->sizeDelta = engine::Vector2{400.0F, 300.0F};
            UIObject* panel{object->AddComponent<UIObject>()};
            panel->onEnableTransition = std::move(appear);
            panel->onEnableTransitionDuration = appearSeconds;
            panel->onDisableTransition = std::move(disappear);
            panel->onDisableTransitionDuration = disappearSeconds;
            object->SetActive(active);
            made = panel;
        }
        return *made;
    }

    // Runs frames until `predicate` holds (at most `limitSeconds`); the virtual time at which it first held.
    template <class Predicate>
    double TimeWhen(Predicate predicate, double limitSeconds = 5.0) {
        const double end{engine::Time::timeAsDouble() + limitSeconds};
        while (!predicate() && engine::Time::timeAsDouble() < end) {
            RunFrame();
        }
        return engine::Time::timeAsDouble();
    }

    static constexpr double kFrame{1.0 / 45.0};

private:
    engine::GameObject* canvas_{nullptr};
};

}  // namespace uitest
