#pragma once

#include <string>

#include "engine/gui/Sprite.h"
#include "engine/render/Color.h"
#include "engine/render/Vector2.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;

// Builds the usual GUI objects with their parts wired, for scene builders and
// tests. Every object gets a rect transform; sizes are canvas units. Callers
// set positions and looks afterwards. Main thread, inside a scene build or
// with a scene active.
class GuiFactory {
public:
    // A root canvas with a scaler for `referenceResolution` (match 0 width .. 1 height).
    static Canvas& CreateCanvas(std::string name, Vector2 referenceResolution = Vector2{1920.0F, 1200.0F},
                                float matchWidthOrHeight = 0.5F);
    // An empty GUI object under `parent`.
    static RectTransform& CreateObject(std::string name, GameObject& parent, Vector2 size = Vector2{100.0F, 100.0F});
    static Text& CreateText(GameObject& parent, std::string name, std::string text, int fontSize = 30,
                            Color color = Color::black);
    static Image& CreateImage(GameObject& parent, std::string name, Sprite sprite = {}, Color color = Color::white);
    // A button: an image background and a text label that fills it ("Label").
    static Button& CreateButton(GameObject& parent, std::string name, std::string label,
                                Vector2 size = Vector2{320.0F, 80.0F});
    // A toggle: a background box ("Background") with a check mark ("Checkmark") and a label ("Label").
    static Toggle& CreateToggle(GameObject& parent, std::string name, std::string label, bool isOn = false);
    // A horizontal slider: a track ("Background"), a fill ("Fill Area/Fill") and a handle ("Handle Slide Area/Handle").
    static Slider& CreateSlider(GameObject& parent, std::string name, Vector2 size = Vector2{400.0F, 40.0F});
    // An input field: a box with a text ("Text") and a placeholder ("Placeholder").
    static InputField& CreateInputField(GameObject& parent, std::string name, std::string placeholder,
                                        Vector2 size = Vector2{400.0F, 60.0F});
    // A scroll view: a clipped viewport ("Viewport") filled by the view, and a
    // content ("Viewport/Content") that stacks its children vertically (or
    // horizontally) and grows with them.
    static ScrollRect& CreateScrollView(GameObject& parent, std::string name, bool vertical = true,
                                        Vector2 size = Vector2{600.0F, 400.0F});
};

}  // namespace engine
