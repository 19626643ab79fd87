#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/CanvasGroup.h"
#include "ui/TabView.h"

// A "next" or "previous" button of a tab view that can hide itself on one page (normally the last).
class TabViewButtonNavigator final : public engine::Behaviour {
public:
    engine::WeakRef<TabView> tabView;
    bool enableHideButton{false};
    int compareTo{0};
    bool setCompareToLastPage{false};
    engine::WeakRef<engine::CanvasGroup> targetObject;

    void NavigatePage(int direction);

protected:
    void Start() override;
    void Update() override;
};
