#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "engine/gui/RectTransform.h"

// Zooms one dashboard panel from its place in the grid to the whole grid and back. The zoom moves the panel's
// anchors from its cell to the grid's corners (the engine lays the panel out again at every size, so its type
// stays sharp and a zoomed trace shows more seconds rather than bigger ones); the offsets stay zero. While a
// panel is zoomed the line layers of the other panels are not drawn, the zoom-out button stands in for the back
// button and the panel's own tap receiver is off; while it moves, the dashboard's blocker takes every tap. Lives
// on the panel's object, whose anchors at its first frame are its place in the grid; main thread only.
class ScaleWindow final : public engine::Behaviour {
public:
    static constexpr float FOCUSED_POSITION_Z{-50.0F};
    static constexpr const char* kOtherInfoPanelName{"OtherInfoPanel"};
    static constexpr const char* kLinesSuffix{"Lines"};
    // The render layers of the panels' curves, each named after its panel object plus "Lines".
    static constexpr std::array<const char*, 3> kLineLayers{"FrequencyBandsPanelLines", "MentalStatesPanelLines",
                                                            "EEGPanelLines"};

    // Scene data.
    float transitionDuration{0.25F};
    // The tap receiver that zooms the panel in.
    engine::WeakRef<engine::Button> tapReceiver;
    // Raised at the end of every zoom.
    engine::SceneEvent<> doneTransitionCallback;

    bool isFullSize() const { return isFullSize_; }
    bool GetIsFullScreen() const { return isFullSize_; }
    bool IsTransitioning() const { return transitioning_; }
    // The tap receiver and the zoom-out button: zooms in or out unless a zoom runs.
    void ScaleWindowOnTap();

    // Back to the panel's place in the grid at once, with every line layer drawn again (the dashboard closing
    // while the panel is zoomed or moving).
    void SnapToNormal();

    // Names the three line layers (user layers from 8 on) unless they have names already; returns nothing.
    static void RegisterLineLayers();

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Task ZoomTask();
    static void SetLayerRendered(const char* name, bool rendered);
    static void SetSize(engine::RectTransform& rect, const engine::Vector2& anchorMin,
                        const engine::Vector2& anchorMax);

    engine::WeakRef<engine::RectTransform> rect_;
    engine::WeakRef<engine::Button> boundTap_;
    engine::Vector2 normalAnchorMin_{0.0F, 0.0F};
    engine::Vector2 normalAnchorMax_{1.0F, 1.0F};
    engine::TaskSlot zoom_;
    bool isFullSize_{false};
    bool transitioning_{false};
};
