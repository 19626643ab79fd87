#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/gui/Image.h"
#include "scenes/SdkTestScene.h"
#include "scenes/SdkTestSceneOpener.h"
#include "tests/engine/gui/GuiTest.h"

namespace {

// A page 500 x 400 off the middle of the screen (so a flipped axis would show) carries the opener; the SDK test scene
// is a stand-in that only says it was loaded.
class SdkTestSceneOpenerTest : public engine::GuiTest {
protected:
    SdkTestSceneOpenerTest() {
        engine::SceneManager::RegisterBuilder(SdkTestScene::Name, [this](engine::Scene&) { ++loads_; });
        engine::RectTransform& page{Place(root(), "LastPage", engine::Vector2{700, 300}, engine::Vector2{500, 400})};
        page.gameObject().AddComponent<engine::Image>();
        page.gameObject().AddComponent<SdkTestSceneOpener>();
        RunFrame();
    }
    void Hold(double seconds, engine::Vector2 releaseAt = engine::Vector2{700, 300}) {
        Push(engine::InputEvent::PointerDown(Device(engine::Vector2{700, 300})));
        AdvanceSeconds(seconds);
        Push(engine::InputEvent::PointerUp(Device(releaseAt)));
        RunFrames(3);
    }

    int loads_{0};
};

TEST_F(SdkTestSceneOpenerTest, OnlyAPressHeldForTwoSecondsOpensTheScene) {
    Hold(1.0);
    EXPECT_EQ(loads_, 0);
    Drag(engine::Vector2{700, 300}, engine::Vector2{500, 300}, 100);
    EXPECT_EQ(loads_, 0) << "a drag is no long press";
    Hold(2.2);
    EXPECT_EQ(loads_, 1);
}

}  // namespace
