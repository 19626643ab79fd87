#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/gui/Button.h"
#include "engine/gui/Image.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "engine/render/Color.h"
#include "ui/UIReference.h"

class LocalizeText;

// The look and the small building steps the shell's scene builders share: colours on the app's dark blue
// background, objects placed by their top-left corner or stretched, texts that follow the language, and
// rounded buttons. Sizes are canvas units of a 1920 x 1200 reference. Main thread, inside a scene build.
class ShellWidgets {
public:
    static const engine::Color Background;
    static const engine::Color Panel;
    static const engine::Color PanelLight;
    static const engine::Color Accent;
    static const engine::Color Ink;
    static const engine::Color Muted;

    // A child with a rect transform.
    static engine::GameObject& Child(engine::GameObject& parent, std::string name);
    // Placed by its top-left corner inside the parent's top-left corner (y grows downwards here).
    static engine::RectTransform& Place(engine::GameObject& object, float left, float top, float width, float height);
    // Anchored to the parent's top edge, stretched between `left` and `right` insets.
    static engine::RectTransform& PlaceTopStretch(engine::GameObject& object, float left, float right, float top,
                                                  float height);
    static engine::Image& AddImage(engine::GameObject& object, const engine::Color& color, float cornerRadius = 0.0F);
    static engine::Text& AddText(engine::GameObject& object, std::string text, int size, const engine::Color& color,
                                 engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft);
    // A text of a key in the current language (and its font).
    static LocalizeText& AddLabel(engine::GameObject& object, std::string key, int size, const engine::Color& color,
                                  engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft);
    // A rounded button with a text label ("Label") that fills it.
    static engine::Button& AddButton(engine::GameObject& parent, std::string name, const engine::Color& color,
                                     float cornerRadius = 20.0F);
    // A full-screen canvas with the reference resolution, matched on the height.
    static engine::GameObject& Canvas(engine::Scene& scene, std::string name, int sortingOrder);
    // The same under a parent (a canvas of the persistent systems).
    static engine::GameObject& Canvas(engine::GameObject& parent, std::string name, int sortingOrder);
    // A colour of the app's palette: the live one while a UI reference exists, else the built-in default.
    static engine::Color PaletteColor(UIReference::Colors color);

private:
    static engine::GameObject& SetUpCanvas(engine::GameObject& object, int sortingOrder);
};
