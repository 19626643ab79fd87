/*
 * Zooms a panel between its normal anchors and its whole parent when it is tapped.
 * ScaleWindowOnTap starts ZoomTask, which animates the anchors frame by frame and switches the
 * line layers so that other panels' curves are not drawn over the zoomed one; SnapToNormal undoes
 * a zoom at once. The line layers and the dashboard's blocker are shared state outside this
 * object, and transitioning_ keeps a second zoom from starting while one runs.
 */
#include "display/ScaleWindow.h"

#include <string>

#include "display/DashboardPanel.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/RenderLayers.h"
#include "runtime/MathF.h"

namespace {

// The user layers the line layers take when the scene has not named them.
constexpr int kFirstLineLayer{8};

void ShowBlocker(bool shown) {
    if (DashboardPanel* dashboard = DashboardPanel::instance()) {
        if (engine::GameObject* blocker = dashboard->uiblocker.get()) {
            blocker->SetActive(shown);
        }
    }
}

}  // namespace

void ScaleWindow::RegisterLineLayers() {
    int next{kFirstLineLayer};
    for (const char* name : kLineLayers) {
        if (engine::RenderLayers::NameToLayer(name) >= 0) {
            continue;
        }
        // Looks for a slot without a name: if slot 8 is taken, the search goes on at 9. When no
        // slot is left the name stays unregistered, and SetLayerRendered ignores it.
        while (next < engine::RenderLayers::kLayerCount && !engine::RenderLayers::LayerToName(next).empty()) {
            ++next;
        }
        if (next < engine::RenderLayers::kLayerCount) {
            engine::RenderLayers::SetLayerName(next, name);
        }
    }
}

void ScaleWindow::SetLayerRendered(const char* name, bool rendered) {
    const int layer{engine::RenderLayers::NameToLayer(name)};
    engine::GuiSystem* gui{engine::GuiSystem::TryCurrent()};
    if (layer < 0 || gui == nullptr) {
        return;
    }
    gui->renderLayers().SetVisible(layer, rendered);
}

void ScaleWindow::Awake() {
    rect_ = gameObject().GetComponent<engine::RectTransform>();
    if (engine::Button* tap = tapReceiver.get()) {
        // Removed in OnDestroy; the receiver is normally the panel's own button.
        tap->onClick.AddListener(engine::Bind(this, &ScaleWindow::ScaleWindowOnTap));
        boundTap_ = tap;
    }
}

void ScaleWindow::OnDestroy() {
    // Either flag counts, because ZoomTask hides the layers before isFullSize_ turns true.
    if (isFullSize_ || transitioning_) {
        for (const char* layer : kLineLayers) {
            SetLayerRendered(layer, true);
        }
    }
    if (engine::Button* tap = boundTap_.get()) {
        tap->onClick.RemoveListener(engine::Bind(this, &ScaleWindow::ScaleWindowOnTap));
    }
}

void ScaleWindow::Start() {
    if (const engine::RectTransform* rect = rect_.get()) {
        // Zooming out and SnapToNormal return to these anchors, so they must be read while the
        // panel has its normal size.
        normalAnchorMin_ = rect->anchorMin;
        normalAnchorMax_ = rect->anchorMax;
    }
}

void ScaleWindow::SetSize(engine::RectTransform& rect, const engine::Vector2& anchorMin,
                          const engine::Vector2& anchorMax) {
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.SetOffsetMin(engine::Vector2{0.0F, 0.0F});
    rect.SetOffsetMax(engine::Vector2{0.0F, 0.0F});
}

void ScaleWindow::ScaleWindowOnTap() {
    // ZoomTask chooses its direction from isFullSize_, which changes only after the animation, so
    // a tap during a zoom is refused.
    if (transitioning_) {
        return;
    }
    zoom_.Start(*this, ZoomTask());
}

void ScaleWindow::OnDisable() {
    // The zoom task ends with the panel; the blocker and the flag must not outlive it, or every later tap would
    // be refused.
    if (transitioning_) {
        transitioning_ = false;
        ShowBlocker(false);
    }
}

void ScaleWindow::SnapToNormal() {
    zoom_.Stop();
    // Read before transitioning_ is cleared: a zoom-in stopped halfway still has isFullSize_ false
    // but has already changed the layers and anchors.
    const bool wasZoomed{isFullSize_ || transitioning_};
    transitioning_ = false;
    if (!wasZoomed) {
        return;
    }
    // The render layers belong to the GUI, not to the scene: left off, no dashboard would draw its curves again.
    for (const char* layer : kLineLayers) {
        SetLayerRendered(layer, true);
    }
    if (engine::RectTransform* rect = rect_.get()) {
        SetSize(*rect, normalAnchorMin_, normalAnchorMax_);
        rect->depth = 0.0F;
    }
    isFullSize_ = false;
    ShowBlocker(false);
    if (DashboardPanel* dashboard = DashboardPanel::instance()) {
        dashboard->SetZoomOutBtn(false, *this);
    }
}

engine::Task ScaleWindow::ZoomTask() {
    transitioning_ = true;
    // The blocker is up from here until the task ends; an exit added below must hide it and clear
    // transitioning_, as the missing-rect path does.
    ShowBlocker(true);
    co_await engine::NextFrame();
    engine::RectTransform* rect{rect_.get()};
    DashboardPanel* dashboard{DashboardPanel::instance()};
    if (rect == nullptr) {
        transitioning_ = false;
        ShowBlocker(false);
        co_return;
    }
    if (!isFullSize_) {
        for (const char* layer : kLineLayers) {
            SetLayerRendered(layer, false);
        }
        const std::string& name{gameObject().name()};
        // The loop above hid all line layers; the panel's own, named after its object, is shown
        // again. For kOtherInfoPanelName they all stay hidden.
        if (name != kOtherInfoPanelName) {
            const std::string own{name + kLinesSuffix};
            SetLayerRendered(own.c_str(), true);
        }
        if (dashboard != nullptr) {
            dashboard->SetZoomOutBtn(true, *this);
        }
        gameObject().SetAsLastSibling();
        rect->depth = FOCUSED_POSITION_Z;
        const engine::Vector2 fullMin{0.0F, 0.0F};
        const engine::Vector2 fullMax{1.0F, 1.0F};
        // With a duration of 1 s and frames of 0.25 s, t is 0, 0.25, 0.5 and 0.75; the loop then
        // ends, and the call after it sets the exact final anchors.
        for (float t = 0.0F; t < 1.0F; t += engine::Time::deltaTime() / transitionDuration) {
            SetSize(*rect, engine::Vector2::Lerp(normalAnchorMin_, fullMin, t),
                    engine::Vector2::Lerp(normalAnchorMax_, fullMax, t));
            co_await engine::NextFrame();
        }
        SetSize(*rect, fullMin, fullMax);
        isFullSize_ = true;
    } else {
        for (const char* layer : kLineLayers) {
            SetLayerRendered(layer, true);
        }
        const engine::Vector2 fromMin{rect->anchorMin};
        const engine::Vector2 fromMax{rect->anchorMax};
        for (float t = 0.0F; t < 1.0F; t += engine::Time::deltaTime() / transitionDuration) {
            SetSize(*rect, engine::Vector2::Lerp(fromMin, normalAnchorMin_, t),
                    engine::Vector2::Lerp(fromMax, normalAnchorMax_, t));
            co_await engine::NextFrame();
        }
        SetSize(*rect, normalAnchorMin_, normalAnchorMax_);
        isFullSize_ = false;
        if (dashboard != nullptr) {
            dashboard->SetZoomOutBtn(false, *this);
        }
        // Reset after the shrinking, so the panel keeps its focused depth while it is still larger
        // than its place.
        rect->depth = 0.0F;
    }
    rect->SetOffsetMin(engine::Vector2{0.0F, 0.0F});
    rect->SetOffsetMax(engine::Vector2{0.0F, 0.0F});
    transitioning_ = false;
    ShowBlocker(false);
    // Raised last, when size and flags are final. The missing-rect exit and SnapToNormal do not
    // raise it.
    doneTransitionCallback.Invoke();
}
