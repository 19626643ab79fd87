/*
 * Builds the language page in code from one table that gives each language its own name and font.
 * Build lays out the title bar, the hint and the grid, and LanguageCell turns each table row into
 * a button with a LanguageButton and a LanguagePanelMark. LanguageSettings gets callbacks that
 * show the panel and switch the devices page, and the back and open buttons call into it. The
 * callbacks hold weak references and do nothing once their target is gone. The devices page must
 * already be on the canvas, because its parts are looked up during Build.
 */
#include "scenes/LanguagePanel.h"

#include <array>
#include <string>

#include "engine/gui/Button.h"
#include "engine/gui/RectTransform.h"
#include "engine/render/TextStyle.h"
#include "localization/LanguageButton.h"
#include "localization/LanguageSettings.h"
#include "scenes/DevicesScreenParts.h"
#include "scenes/LanguagePanelMark.h"
#include "scenes/ShellWidgets.h"
#include "ui/AnimationCurve.h"
#include "ui/UIObject.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using W = ShellWidgets;

// Used as it is on both device profiles, while most sizes around it go through the look.
constexpr float kMargin{48.0F};

// One row of the table. The views refer to constants that last as long as the program, so OwnName
// and OwnFont can hand them out without a copy.
struct OwnLanguage {
    Language language;
    std::string_view name;
    std::string_view font;
};

// In the order of the languages' values, which is also the order of the grid.
constexpr std::array<OwnLanguage, 14> kLanguages{{
    {Language::EN, "English", engine::FontKeys::Default},
    {Language::CN, "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87", engine::FontKeys::ChineseSimplified},
    {Language::JP, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", engine::FontKeys::Japanese},
    {Language::KR, "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", engine::FontKeys::Korean},
    {Language::ZH_TW, "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87", engine::FontKeys::ChineseTraditional},
    {Language::TH, "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2", engine::FontKeys::Thai},
    {Language::DE, "Deutsch", engine::FontKeys::Default},
    {Language::HU, "Magyar", engine::FontKeys::Default},
    {Language::ES, "Espa\xC3\xB1ol", engine::FontKeys::Default},
    {Language::TR,
     "T\xC3\xBCrk\xC3\xA7"
     "e",
     engine::FontKeys::Default},
    {Language::PL, "Polski", engine::FontKeys::Default},
    {Language::ID, "Bahasa Indonesia", engine::FontKeys::Default},
    {Language::MY, "Bahasa Melayu", engine::FontKeys::Default},
    {Language::VN, "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t", engine::FontKeys::Default},
}};

// Returns a pointer into the constant table, or null for a language that has no row. OwnName turns
// that null into an empty view and OwnFont into the default font key.
const OwnLanguage* Find(Language language) {
    for (const OwnLanguage& entry : kLanguages) {
        if (entry.language == language) {
            return &entry;
        }
    }
    return nullptr;
}

// One button of the grid: the name in its own face, centred, and the check of the language in use at its left.
void LanguageCell(GameObject& grid, const OwnLanguage& entry, int index, int columns, int rows,
                  const DevicesLook& look) {
    // Remainder and integer division turn the index into a cell: with 4 columns, index 6 is column
    // 2 of row 1.
    const float column{static_cast<float>(index % columns)};
    const float row{static_cast<float>(index / columns)};
    const float width{1.0F / static_cast<float>(columns)};
    const float height{1.0F / static_cast<float>(rows)};
    engine::Button& button{
        W::AddButton(grid, "language_" + std::string{ToString(entry.language)}, W::Panel, look.S(32.0F))};
    // The anchors are fractions of the grid with y counted from the bottom, hence the subtraction
    // from 1 that puts row 0 at the top. With 4 rows, row 1 spans 1 - 2 * 0.25 = 0.5 to 1 - 0.25 =
    // 0.75.
    DevicesLook::Anchor(button.gameObject(), column * width, 1.0F - (row + 1.0F) * height, (column + 1.0F) * width,
                        1.0F - row * height, look.S(12.0F), look.S(12.0F), look.S(12.0F), look.S(12.0F));
    // The button of the language in use cannot be pressed but stays as bright as the others: its mark says why.
    button.colors.disabledColor = engine::Color::white;
    button.gameObject().AddComponent<LanguageButton>()->language = entry.language;

    GameObject& label{*button.gameObject().FindChild("Label")};
    // The same inset on both sides keeps the name centred in the whole button and leaves room for
    // the check at the left.
    label.GetComponent<RectTransform>()->StretchToParent(look.S(64.0F), look.S(64.0F), 0.0F, 0.0F);
    engine::Text& text{
        W::AddText(label, std::string{entry.name}, look.Type(30), W::Ink, engine::TextAnchor::MiddleCenter)};
    // Set for each button on its own, since one face need not hold the glyphs of every script in
    // the grid.
    text.SetFont(std::string{entry.font});

    GameObject& check{W::Child(button.gameObject(), "Current")};
    DevicesLook::Pin(check, 0.0F, 0.5F, look.S(40.0F), look.S(40.0F), look.S(18.0F), 0.0F);
    DevicesLook::Picture(check, LanguagePanel::kCurrentPicture, W::PaletteColor(UIReference::Colors::Green));

    auto* mark = button.gameObject().AddComponent<LanguagePanelMark>();
    mark->language = entry.language;
    mark->background = button.gameObject().GetComponent<engine::Image>();
    mark->check = &check;
    // The colour the button was made with above, so a button that loses its mark goes back to its
    // first look.
    mark->plainColor = W::Panel;
    mark->markedColor = W::PanelLight;
}

}  // namespace

std::string_view LanguagePanel::OwnName(Language language) {
    const OwnLanguage* entry{Find(language)};
    return entry != nullptr ? entry->name : std::string_view{};
}

std::string_view LanguagePanel::OwnFont(Language language) {
    const OwnLanguage* entry{Find(language)};
    return entry != nullptr ? entry->font : engine::FontKeys::Default;
}

LanguageSettings& LanguagePanel::Build(GameObject& canvas, const Options& options) {
    const DevicesLook look{options.phone ? 1.25F : 1.0F};
    GameObject& pageObject{W::Child(canvas, "languagePanel")};
    pageObject.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(pageObject, W::Background);
    // The same UIObject is handed to the settings below as the panel, so it is the one that
    // receives the delayed enable.
    auto* fade = pageObject.AddComponent<UIObject>();
    fade->onEnableTransition = {UIObject::Transition::FADE};
    fade->onEnableTransitionDuration = 0.3F;
    fade->onDisableTransition = {UIObject::Transition::FADE};
    fade->onDisableTransitionDuration = 0.25F;
    fade->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);

    GameObject& bar{W::Child(pageObject, "TitleBar")};
    W::PlaceTopStretch(bar, kMargin, kMargin, look.S(24.0F), look.S(104.0F));
    engine::Button& back{look.IconButton(bar, "languageBackButton", kBackPicture)};
    DevicesLook::Pin(back.gameObject(), 0.0F, 0.5F, look.S(88.0F), look.S(88.0F));
    GameObject& title{W::Child(bar, "Title")};
    DevicesLook::Anchor(title, 0.0F, 0.0F, 1.0F, 1.0F, look.S(120.0F), 0.0F);
    look.Label(title, "UI_Language", 40, W::Ink, engine::TextAnchor::MiddleLeft, true);

    GameObject& hint{W::Child(pageObject, "Hint")};
    W::PlaceTopStretch(hint, kMargin + look.S(8.0F), kMargin, look.S(140.0F), look.S(48.0F));
    look.Label(hint, "UI_LanguageHint", 24, W::Muted);

    // Four columns on the tablet; the phone's wide canvas takes five, in three rows.
    const int columns{options.phone ? 5 : 4};
    // Rounds up so that a partly filled last row still counts: 14 languages in 4 columns give (14
    // + 3) / 4 = 4 rows, and in 5 columns (14 + 4) / 5 = 3.
    const int rows{(static_cast<int>(kLanguages.size()) + columns - 1) / columns};
    GameObject& grid{W::Child(pageObject, "languageButtons")};
    // The side margins are smaller by the inset that each cell adds itself, so the outer buttons
    // line up with kMargin. The top offset of 212 clears the hint, which ends at 140 + 48 = 188.
    DevicesLook::Anchor(grid, 0.0F, 0.0F, 1.0F, 1.0F, kMargin - look.S(12.0F), kMargin - look.S(12.0F), look.S(212.0F),
                        kMargin);
    for (std::size_t i{0}; i < kLanguages.size(); ++i) {
        LanguageCell(grid, kLanguages[i], static_cast<int>(i), columns, rows, look);
    }

    auto* settings = pageObject.AddComponent<LanguageSettings>();
    settings->buttonsParent = &grid;
    const engine::WeakRef<UIObject> panel{fade};
    settings->delayEnablePanel = [panel](float delaySeconds) {
        if (UIObject* p = panel.get()) {
            p->DelayEnable(delaySeconds);
        }
    };
    // Searched once, while building. If the canvas has no devices page yet, setDevicesPageActive
    // is not assigned here, and a page added later is not connected.
    if (GameObject* devices = canvas.FindChild("devicesPage")) {
        const engine::WeakRef<UIObject> page{devices->GetComponent<UIObject>()};
        settings->setDevicesPageActive = [page](bool active) {
            if (UIObject* p = page.get()) {
                p->SetActive(active);
            }
        };
    }
    const engine::WeakRef<LanguageSettings> self{settings};
    back.onClick.AddPersistentListener([self] {
        if (LanguageSettings* s = self.get()) {
            s->BackToKelvaraMenu();
        }
    });
    // The path must match the object names used by the devices page. Without that button the panel
    // is still built, and the caller can open it through the returned settings.
    if (GameObject* open = canvas.FindChild("devicesPage/TitleBar/openLanguageButton")) {
        if (auto* button = open->GetComponent<engine::Button>()) {
            button->onClick.AddPersistentListener([self] {
                if (LanguageSettings* s = self.get()) {
                    s->GoToLanguagePanel();
                }
            });
        }
    }
    // Hidden after all parts are connected. The returned reference is to a component on this page
    // object, so it must not be used after the page is destroyed.
    pageObject.SetActive(false);
    return *settings;
}
