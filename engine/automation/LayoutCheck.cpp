/*
 * Looks over the visible graphics of the active root canvases for text that does not fit its box
 * and for elements that reach past the screen. Run walks the canvases and gathers issues, passing
 * each text to CheckText for the fit and testing every visible graphic's screen rectangle itself.
 * The "layout.check" command runs this on demand and turns the issues into JSON.
 */
#include "engine/automation/LayoutCheck.h"

#include <nlohmann/json.hpp>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "engine/render/TextMeasurer.h"

namespace engine {

namespace {

// Half a canvas unit of slack: measured sizes are rounded to the device's pixels.
constexpr float kSlack{0.5F};

// Both the graphic's own alpha and that of the canvas groups over it must be above zero; a very
// faint graphic still counts as visible.
bool Visible(const Graphic& graphic) {
    return graphic.isActiveAndEnabled() && graphic.color.a > 0.0F &&
           CanvasGroup::AlphaOver(graphic.gameObject()) > 0.0F;
}

std::string PathOf(const GameObject& object) { return object.scene().name() + "/" + object.Path(); }

// Adds at most one issue per text: a width problem returns before the height is looked at.
void CheckText(Text& text, std::vector<LayoutCheck::Issue>& issues) {
    if (text.text().empty()) {
        return;
    }
    // The fit is judged against the local rectangle, while the issue reports the one on screen.
    const Rect box{text.rectTransform().rect()};
    LayoutCheck::Issue issue{PathOf(text.gameObject()), {}, text.text(), text.rectTransform().ScreenRect()};
    if (text.horizontalOverflow() == Text::HorizontalWrapMode::Overflow) {
        const float width{text.preferredWidth()};
        // For a box 100 wide, a text of 100.5 passes and one of 101 is reported.
        if (width > box.width + kSlack) {
            issue.reason = "overflowing";
            issue.neededWidth = width;
            issues.push_back(issue);
            return;
        }
    } else {
        // Measures the text wrapped at the box's width. A result that is still wider means some
        // line could not be broken to fit.
        const Vector2 wrapped{GuiSystem::Current().textMeasurer().Measure(
            TextMeasureRequest{text.text(), text.font(), static_cast<float>(text.fontSize()), text.fontStyle(),
                               text.lineSpacing(), box.width})};
        if (wrapped.x > box.width + kSlack) {
            issue.reason = "too wide";
            issue.neededWidth = wrapped.x;
            issues.push_back(issue);
            return;
        }
    }
    const float height{text.preferredHeight()};
    if (height > box.height + kSlack) {
        // Both outcomes are too tall; the reason tells whether the surplus is truncated or drawn
        // past the box.
        issue.reason = text.verticalOverflow == Text::VerticalWrapMode::Truncate ? "cut" : "overflowing";
        issue.neededHeight = height;
        issues.push_back(issue);
    }
}

}  // namespace

std::vector<LayoutCheck::Issue> LayoutCheck::Run() {
    std::vector<Issue> issues;
    GuiSystem* gui{GuiSystem::TryCurrent()};
    // Without a GUI system there is nothing to check, and the result is empty.
    if (gui == nullptr) {
        return issues;
    }
    const auto screenWidth{static_cast<float>(gui->screenWidth())};
    const auto screenHeight{static_cast<float>(gui->screenHeight())};
    for (Canvas* canvas : gui->SortedRootCanvases()) {
        if (canvas == nullptr || !canvas->isActiveAndEnabled()) {
            continue;
        }
        for (Graphic* graphic : canvas->gameObject().GetComponentsInChildren<Graphic>(false)) {
            if (!Visible(*graphic)) {
                continue;
            }
            // Separate from the screen test below, so one text can yield two issues.
            if (auto* text = dynamic_cast<Text*>(graphic)) {
                CheckText(*text, issues);
            }
            const Rect onScreen{graphic->rectTransform().ScreenRect()};
            // One unit of tolerance on each side: on a screen 1920 wide, a right edge at 1921
            // passes and one at 1922 is outside.
            const bool outside{onScreen.x < -1.0F || onScreen.y < -1.0F ||
                               onScreen.x + onScreen.width > screenWidth + 1.0F ||
                               onScreen.y + onScreen.height > screenHeight + 1.0F};
            // A full-screen backdrop may reach past the edges; an element the size of the screen or larger is one.
            const bool backdrop{onScreen.width >= screenWidth - 1.0F && onScreen.height >= screenHeight - 1.0F};
            // A backdrop must cover both dimensions, so a bar of full width but small height is
            // still reported when it leaves the screen.
            if (outside && !backdrop) {
                const auto* text = dynamic_cast<const Text*>(graphic);
                issues.push_back(Issue{PathOf(graphic->gameObject()), "outside the screen",
                                       text != nullptr ? text->text() : std::string{}, onScreen});
            }
        }
    }
    return issues;
}

void LayoutCheck::Register(AutomationDriver& driver) {
    driver.RegisterCommand("layout.check", [](const nlohmann::json&) {
        nlohmann::json list = nlohmann::json::array();
        for (const Issue& issue : Run()) {
            list.push_back({{"path", issue.path},
                            {"reason", issue.reason},
                            {"text", issue.text},
                            {"rect",
                             {{"x", issue.rect.x},
                              {"y", issue.rect.y},
                              {"width", issue.rect.width},
                              {"height", issue.rect.height}}},
                            {"neededWidth", issue.neededWidth},
                            {"neededHeight", issue.neededHeight}});
        }
        // Issues do not make the command fail: the answer is a success either way, and a client
        // reads "count" to judge the layout.
        return CommandStep::Answer({{"issues", list}, {"count", list.size()}});
    });
}

}  // namespace engine
