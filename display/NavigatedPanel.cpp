/*
 * Shows and hides a page by scaling its object between 1 and 0 while the object stays active, so
 * its components and its tab listener keep working when it cannot be seen. Enabling binds the
 * listener and, the first time only, sets the starting state; from then on the tab's value changes
 * drive FocusPanel.
 */
#include "display/NavigatedPanel.h"

#include "display/RawEEGPanel2.h"
#include "engine/core/BoundMethod.h"
#include "engine/gui/RectTransform.h"
#include "ui/Rebuilder.h"

namespace {

void SetScale(engine::GameObject& object, float scale) {
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        rect->localScale = engine::Vector3{scale, scale, 1.0F};
    }
}

}  // namespace

void NavigatedPanel::OnEnable() {
    if (engine::Toggle* tab = toggle.get(); tab != nullptr && bound_.get() != tab) {
        // Removed in OnDestroy; the tab lives in the same scene as the page.
        tab->onValueChanged.AddListener(engine::Bind(this, &NavigatedPanel::OnToggle));
        // Remembering the tab keeps a later enable from adding the same listener twice, and tells
        // OnDestroy which tab to release.
        bound_ = tab;
    }
    if (initialised_) {
        return;
    }
    initialised_ = true;
    SetScale(gameObject(), 0.0F);
    if (gameObject().CompareTag(kEEGPanelTag)) {
        FocusPanel(true);
    }
}

void NavigatedPanel::OnDestroy() {
    if (engine::Toggle* tab = bound_.get()) {
        tab->onValueChanged.RemoveListener(engine::Bind(this, &NavigatedPanel::OnToggle));
    }
    bound_.reset();
}

void NavigatedPanel::FocusPanel(bool focus) {
    focused_ = focus;
    if (focus) {
        gameObject().SetAsLastSibling();
        SetScale(gameObject(), 1.0F);
        if (Rebuilder* rebuilder = gameObject().GetComponent<Rebuilder>()) {
            rebuilder->Rebuild();
        }
        return;
    }
    SetScale(gameObject(), 0.0F);
    // This part runs on every call with false, even when the page was not focused before.
    if (gameObject().CompareTag(kEEGPanelTag)) {
        if (RawEEGPanel2* raw = gameObject().GetComponentInChildren<RawEEGPanel2>(true)) {
            raw->SimulatePressToggleImpedance(false);
        }
    } else if (gameObject().CompareTag(kCalibrationPanelTag) && stopCalibration) {
        stopCalibration();
    }
}
