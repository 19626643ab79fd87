#pragma once

// The building steps the devices screen's builders share: sizes scaled for the device profile, anchored
// placement, texts of keys and buttons in the screen's look. Main thread, inside a scene build.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/gui/Button.h"
#include "engine/gui/Image.h"
#include "engine/gui/Text.h"
#include "scenes/ShellWidgets.h"

class KelvaraMenu;
class KelvaraAddDevice;

struct DevicesLook {
    // Type and touch targets grow by this factor on the phone.
    float scale{1.0F};

    float S(float units) const { return units * scale; }
    int Type(int size) const { return static_cast<int>(static_cast<float>(size) * scale + 0.5F); }

    // Stretched between fractions of the parent, with insets in canvas units.
    static engine::RectTransform& Anchor(engine::GameObject& object, float xMin, float yMin, float xMax, float yMax,
                                         float left = 0.0F, float right = 0.0F, float top = 0.0F, float bottom = 0.0F);
    // A fixed size at a point of the parent (`x`, `y` fractions), offset by `dx`, `dy`.
    static engine::RectTransform& Pin(engine::GameObject& object, float x, float y, float width, float height,
                                      float dx = 0.0F, float dy = 0.0F);
    // A text of a key in the current language; wraps inside its rect.
    engine::Text& Label(engine::GameObject& object, const std::string& key, int size, const engine::Color& color,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft, bool bold = false) const;
    // A text set by code (titles and names of cards).
    engine::Text& Plain(engine::GameObject& object, int size, const engine::Color& color,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft, bool bold = false) const;
    // A picture that keeps its aspect.
    static engine::Image& Picture(engine::GameObject& object, const char* sprite,
                                  const engine::Color& color = engine::Color::white);
    // A rounded button with a caption of a key: filled (the screen's one primary action) or outlined.
    engine::Button& TextButton(engine::GameObject& parent, const std::string& name, const std::string& key,
                               bool primary) const;
    // A round button with an icon.
    engine::Button& IconButton(engine::GameObject& parent, const std::string& name, const char* sprite) const;
};

// The add-device pages; fills the page's fields and returns it.
KelvaraAddDevice& BuildAddDevicePages(engine::GameObject& canvas, KelvaraMenu& menu, const DevicesLook& look);
// The card templates of the saved and the scanned list.
void SetCardTemplates(KelvaraMenu& menu, const DevicesLook& look, engine::GameObject* dashboard);
