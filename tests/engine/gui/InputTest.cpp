/*
 * Checks the polled view of input: events pushed between frames take effect in the next RunFrame,
 * and the static Input calls then answer for that frame. Down and up edges last one frame, while
 * the held state carries over until a release. The conversion between keys and their names is
 * tested on its own, without a frame.
 */
#include <gtest/gtest.h>

#include "engine/gui/Input.h"
#include "tests/engine/gui/GuiTest.h"

namespace engine {
namespace {

class InputTest : public GuiTest {};

TEST_F(InputTest, KeysGoDownForOneFrameAndStayHeldUntilReleased) {
    Push(InputEvent::KeyDown(KeyCode::Escape));
    RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    // A repeated down for a key already held must not count as a fresh press.
    Push(InputEvent::KeyDown(KeyCode::Escape));  // the host's key repeat
    RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Push(InputEvent::KeyUp(KeyCode::Escape));
    RunFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    RunFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

    // Down and up within one frame: both edges are seen.
    Push(InputEvent::KeyDown(KeyCode::A));
    Push(InputEvent::KeyUp(KeyCode::A));
    Push(InputEvent::Text("a"));
    RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_EQ(Input::inputString(), "a");
}

TEST_F(InputTest, PointerIsMouseButtonZeroInScreenCoordinates) {
    Push(InputEvent::PointerDown(Vector2{100, 200}));
    RunFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Pointer events count y down from the top, so 200 on a screen 1200 high becomes 1200 − 200 =
    // 1000.
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 1000})) << "origin at the bottom-left";
    Push(InputEvent::PointerUp(Vector2{100, 200}));
    RunFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, KeyNamesRoundTrip) {
    for (const KeyCode key : {KeyCode::Escape, KeyCode::A, KeyCode::Z, KeyCode::Alpha7, KeyCode::F12,
                              KeyCode::Backspace, KeyCode::LeftArrow}) {
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    // An unknown name gives None instead of failing.
    EXPECT_EQ(KeyCodeFromName("Nonsense"), KeyCode::None);
}

}  // namespace
}  // namespace engine
