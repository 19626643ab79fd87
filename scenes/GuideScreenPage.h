#pragma once

#include "app/VideoPlayerManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "ui/UIObject.h"

// The guide page of the main scenes: opened from the devices page's title bar, closed by its back button or the
// back key (unless a pop-up takes the key). It shows the black backdrop of the full-screen view while the player is
// full screen. The player itself is the VideoPlayerManager on the same object. Main thread only.
class GuideScreenPage final : public engine::Behaviour {
public:
    // Scene data.
    engine::WeakRef<UIObject> panel;
    engine::WeakRef<VideoPlayerManager> player;
    engine::WeakRef<engine::GameObject> fullScreenBackdrop;

    void Open();
    void Close();
    bool IsOpen() const;

protected:
    void Update() override;
    void LateUpdate() override;
};
