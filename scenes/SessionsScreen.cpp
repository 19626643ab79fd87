/*
 * Builds the sessions page: a scrolling list of sessions on the left and, on the right, the chosen
 * session's times, averages, plots and buttons. The helpers create the widgets and store
 * references to them in the fields of SessionsScreenPage, which acts on them later. List cards are
 * not made during the build; the page receives a function that makes one from a session entry. The
 * finished page is left inactive, and its opening button is looked up on the same canvas, so the
 * devices page has to be there before Build runs.
 */
#include "scenes/SessionsScreen.h"

#include <array>
#include <string>

#include "display/MovingLineGraph.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/ComponentFind.h"
#include "engine/automation/LayoutCheck.h"
#include "engine/automation/StandardCommands.h"
#include "engine/gui/ContentSizeFitter.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/LineRenderer.h"
#include "engine/gui/Mask.h"
#include "engine/gui/ScrollRect.h"
#include "runtime/NumberFormat.h"
#include "scenes/DevicesScreenParts.h"
#include "scenes/SessionsScreenCard.h"
#include "scenes/SessionsScreenPage.h"
#include "scenes/ShellWidgets.h"
#include "ui/AnimationCurve.h"
#include "ui/RotatingObject.h"
#include "ui/UIObject.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using W = ShellWidgets;
using Colors = UIReference::Colors;

constexpr float kMargin{48.0F};
// Keys and colours are paired by index, and the same index picks the session's average and the
// plot curve. Reordering one array alone would put a wrong name or colour on a value.
constexpr std::array<const char*, 3> kMentalKeys{"UI_Attention", "UI_Relaxation", "UI_MentalWorkload"};
constexpr std::array<Colors, 3> kMentalColors{Colors::BlueGreen, Colors::Green, Colors::Violet};
// Paired by index in the same way as the mental states, for the band averages and band curves.
constexpr std::array<const char*, 5> kBandKeys{"UI_Delta", "UI_Theta", "UI_Alpha", "UI_Beta", "UI_Gamma"};
constexpr std::array<Colors, 5> kBandColors{Colors::Blue, Colors::Violet, Colors::Green, Colors::YellowOrange,
                                            Colors::Red};

// Formats a duration as hours, minutes and seconds with at least two digits each. The fraction is
// cut off, not rounded: 3725.9 becomes 3725 and gives "01:02:05". Hours are not wrapped into days,
// so 360000 seconds give "100:00:00".
std::string Elapsed(double seconds) {
    const auto s = static_cast<long long>(seconds);
    std::string out;
    for (const long long part : {s / 3600, s / 60 % 60, s % 60}) {
        // The text is empty just before the first part, so the colon goes between parts and not in
        // front.
        if (!out.empty()) {
            out += ':';
        }
        out += (part < 10 ? "0" : "") + std::to_string(part);
    }
    return out;
}

// What the driver reads: a card's session, the page's list and choice.
void Describe(GameObject& object, nlohmann::json& state) {
    // An object can carry the card, the page or neither; keys are added for what it has.
    if (const auto* card = object.GetComponent<SessionsScreenCard>()) {
        state["stamp"] = card->entry.stamp.text;
        state["status"] = SessionsScreenCard::StatusName(card->entry.status);
        state["rawEEG"] = card->entry.hasRawEEG();
        state["edf"] = card->entry.edfFile.has_value();
        state["durationSeconds"] = card->entry.durationSeconds;
    }
    if (const auto* page = object.GetComponent<SessionsScreenPage>()) {
        state["pageShown"] = page->IsOpen();
        state["sessions"] = page->entries().size();
        // With no session chosen the key is still written, as an empty text, so a reader need not
        // handle a missing key.
        state["selected"] = page->selected() != nullptr ? page->selected()->stamp.text : std::string{};
        state["exporting"] = page->exporting();
        state["lastExport"] = page->lastExport();
        state["lastExportSucceeded"] = page->lastExportSucceeded();
    }
}

// The state extension and the component types are registered once per process through the static.
// The commands are registered at each build, with whatever driver is current then.
void InstallAutomation() {
    static const bool installed{[] {
        engine::StandardCommands::AddStateExtension(&Describe);
        engine::ComponentFind::RegisterType<SessionsScreenCard>("SessionsScreenCard");
        engine::ComponentFind::RegisterType<SessionsScreenPage>("SessionsScreenPage");
        return true;
    }()};
    static_cast<void>(installed);
    // "find" by component and "layout.check" for the driver of the running host.
    if (engine::AutomationDriver* driver = engine::AutomationDriver::Current()) {
        engine::ComponentFind::Register(*driver);
        engine::LayoutCheck::Register(*driver);
    }
}

// Connects a button to a method of the page. The listener keeps a weak reference, so a click after
// the page has been destroyed is ignored. Passing the method as a pointer lets the button table in
// DetailsColumn name its actions as data.
void OnClick(engine::Button& button, engine::WeakRef<SessionsScreenPage> page, void (SessionsScreenPage::*action)()) {
    button.onClick.AddPersistentListener([page, action] {
        if (SessionsScreenPage* p = page.get()) {
            (p->*action)();
        }
    });
}

// A curve of the plot: a line over the whole plot area.
MovingLineGraph& Curve(GameObject& area, const std::string& name, const engine::Color& color, float width) {
    GameObject& part{W::Child(area, name)};
    part.GetComponent<RectTransform>()->StretchToParent();
    auto* line = part.AddComponent<engine::LineRenderer>();
    line->width = width;
    line->color = color;
    auto* graph = part.AddComponent<MovingLineGraph>();
    graph->maxNumberOfElements = SessionsScreenPage::kPlotPoints;
    graph->useListInsteadQueue = true;
    // The graph gets the line and rectangle of its own object. Curves of one plot thus have
    // separate lines and colours but stretch over the same area, which puts them on a common scale
    // rectangle.
    graph->lr = line;
    graph->rt = part.GetComponent<RectTransform>();
    return *graph;
}

// A plot card: its title, the scale on the left, a base line, the curve area.
GameObject& Plot(GameObject& parent, const std::string& name, float xMin, float yMin, float xMax, float yMax,
                 const char* titleKey, engine::WeakRef<engine::Text>& topText, engine::WeakRef<engine::Text>* timeText,
                 const DevicesLook& look) {
    GameObject& card{W::Child(parent, name)};
    // An edge on the parent's border gets no inset and an inner edge gets 8, so two neighbouring
    // plots are 16 apart while their outer edges stay flush. On the tablet the upper plot has yMin
    // 0.5 and gets the inset at its bottom, and the lower one has yMax 0.5 and gets it at its top.
    DevicesLook::Anchor(card, xMin, yMin, xMax, yMax, xMin > 0.0F ? look.S(8.0F) : 0.0F,
                        xMax < 1.0F ? look.S(8.0F) : 0.0F, yMax < 1.0F ? look.S(8.0F) : 0.0F,
                        yMin > 0.0F ? look.S(8.0F) : 0.0F);
    W::AddImage(card, W::PanelLight, look.S(24.0F)).raycastTarget = false;
    GameObject& title{W::Child(card, "Title")};
    W::PlaceTopStretch(title, look.S(24.0F), look.S(200.0F), look.S(8.0F), look.S(40.0F));
    look.Label(title, titleKey, 22, W::Ink, engine::TextAnchor::MiddleLeft, true);
    GameObject& top{W::Child(card, "Scale")};
    DevicesLook::Pin(top, 0.0F, 1.0F, look.S(96.0F), look.S(30.0F), look.S(12.0F), -look.S(52.0F));
    // The label for the top of the scale is left without text here; the caller receives it through
    // `topText` and fills it.
    topText = &look.Plain(top, 19, W::Muted, engine::TextAnchor::MiddleRight);
    GameObject& zero{W::Child(card, "Zero")};
    DevicesLook::Pin(zero, 0.0F, 0.0F, look.S(96.0F), look.S(30.0F), look.S(12.0F), look.S(14.0F));
    look.Plain(zero, 19, W::Muted, engine::TextAnchor::MiddleRight).SetText("0");
    // The text at the upper right corner is optional: a null `timeText` leaves it out.
    if (timeText != nullptr) {
        GameObject& end{W::Child(card, "End")};
        DevicesLook::Pin(end, 1.0F, 1.0F, look.S(200.0F), look.S(40.0F), -look.S(24.0F), -look.S(8.0F));
        *timeText = &look.Plain(end, 19, W::Muted, engine::TextAnchor::MiddleRight);
    }
    GameObject& area{W::Child(card, "Curves")};
    // The left inset of 120 clears the scale labels, which start at 12 and are 96 wide, so they
    // end at 108.
    DevicesLook::Anchor(area, 0.0F, 0.0F, 1.0F, 1.0F, look.S(120.0F), look.S(24.0F), look.S(60.0F), look.S(28.0F));
    GameObject& base{W::Child(area, "Base")};
    DevicesLook::Anchor(base, 0.0F, 0.0F, 1.0F, 0.0F);
    // Both vertical anchors lie on the lower edge, which gives the line no height of its own;
    // sizeDelta adds 2 units and leaves the width to the area. The base line is created before the
    // curves, so they are drawn over it.
    base.GetComponent<RectTransform>()->sizeDelta = Vector2{0.0F, 2.0F};
    W::AddImage(base, W::Muted).raycastTarget = false;
    // Returns the curve area and not the card, because the caller adds its curves there.
    return area;
}

// One average: the name in its curve's colour (the plots' legend) and the value.
engine::Text& Average(GameObject& row, const std::string& name, float xMin, float xMax, const char* key,
                      const engine::Color& color, const DevicesLook& look) {
    GameObject& cell{W::Child(row, name)};
    DevicesLook::Anchor(cell, xMin, 0.0F, xMax, 1.0F, look.S(6.0F), look.S(6.0F));
    GameObject& caption{W::Child(cell, "Caption")};
    DevicesLook::Anchor(caption, 0.0F, 0.5F, 1.0F, 1.0F);
    look.Label(caption, key, 19, color, engine::TextAnchor::LowerLeft);
    GameObject& value{W::Child(cell, "Value")};
    DevicesLook::Anchor(value, 0.0F, 0.0F, 1.0F, 0.5F);
    engine::Text& text{look.Plain(value, 24, W::Ink, engine::TextAnchor::UpperLeft, true)};
    // The dash stays until a value is written, so a session without averages does not look like
    // one with zeros.
    text.SetText("-");
    return text;
}

// Here `height` sizes the icon and the text's left inset but not the notice itself, so the caller
// has to place the notice with the same height. At 36 the icon is 28.8 wide and the text starts at
// 36. The child names Icon and Text are used again by DetailsColumn to find both parts.
GameObject& Notice(GameObject& parent, const std::string& name, const char* key, const char* picture,
                   const engine::Color& color, float height, const DevicesLook& look) {
    GameObject& notice{W::Child(parent, name)};
    GameObject& icon{W::Child(notice, "Icon")};
    DevicesLook::Pin(icon, 0.0F, 0.5F, height * 0.8F, height * 0.8F);
    DevicesLook::Picture(icon, picture, color);
    GameObject& text{W::Child(notice, "Text")};
    DevicesLook::Anchor(text, 0.0F, 0.0F, 1.0F, 1.0F, height, 0.0F);
    look.Label(text, key, 22, color);
    return notice;
}

// The card of one session in the list.
GameObject& Card(GameObject& parent, const SessionListEntry& entry, const DevicesLook& look) {
    const bool damaged = entry.status == SessionListEntry::Status::Damaged;
    // The first match wins, so a card shows at most one notice: damaged goes before recovered, and
    // recovered before missing raw EEG. A recovered session that also lacks raw EEG shows the
    // recovered text. Null means that there is nothing to report.
    const char* noticeKey = damaged                                               ? "UI_SessionsDamaged"
                            : entry.status == SessionListEntry::Status::Recovered ? "UI_SessionsRecovered"
                            : !entry.hasRawEEG()                                  ? "UI_SessionsNoRawEEG"
                                                                                  : nullptr;
    engine::Button& button{W::AddButton(parent, "SessionCard_" + entry.stamp.text, W::Panel, look.S(28.0F))};
    GameObject& card{button.gameObject()};
    // The card draws its own texts, so the label that came with the button is hidden.
    if (GameObject* label = card.FindChild("Label")) {
        label->SetActive(false);
    }
    GameObject& mark{W::Child(card, "SelectedMark")};
    DevicesLook::Anchor(mark, 0.0F, 0.0F, 0.0F, 1.0F, 0.0F, 0.0F, look.S(24.0F), look.S(24.0F));
    // The horizontal anchors coincide at the left edge, so 8 is the full width of the strip.
    // Vertically it stretches with the card, and the negative value takes 24 off each end: a card
    // of 150 gets a mark of 102.
    mark.GetComponent<RectTransform>()->sizeDelta = Vector2{look.S(8.0F), -look.S(48.0F)};
    mark.GetComponent<RectTransform>()->anchoredPosition = Vector2{look.S(8.0F), 0.0F};
    W::AddImage(mark, W::Accent, look.S(4.0F)).raycastTarget = false;
    // A new card starts out unselected.
    mark.SetActive(false);
    auto* element = card.AddComponent<engine::LayoutElement>();
    // The list's layout group takes the card's height from here. The notice begins at 142 and is
    // 36 high, so it ends at 178 and needs the taller card of 192; without a notice 150 is enough
    // for the averages, which end at 138.
    element->preferredHeight = look.S(noticeKey != nullptr ? 192.0F : 150.0F);

    GameObject& date{W::Child(card, "Date")};
    W::PlaceTopStretch(date, look.S(28.0F), look.S(200.0F), look.S(16.0F), look.S(44.0F));
    look.Plain(date, 26, W::Ink, engine::TextAnchor::MiddleLeft, true)
        .SetText(entry.stamp.DateText() + "   " + entry.stamp.TimeText());
    GameObject& duration{W::Child(card, "Duration")};
    DevicesLook::Pin(duration, 1.0F, 1.0F, look.S(180.0F), look.S(44.0F), -look.S(28.0F), -look.S(16.0F));
    // A damaged session shows a dash in place of its duration.
    look.Plain(duration, 24, W::Muted, engine::TextAnchor::MiddleRight)
        .SetText(damaged ? "-" : Elapsed(entry.durationSeconds));

    GameObject& averages{W::Child(card, "Averages")};
    W::PlaceTopStretch(averages, look.S(22.0F), look.S(22.0F), look.S(66.0F), look.S(72.0F));
    // Each average takes a third of the width; for i = 1 the cell runs from 1/3 to 2/3.
    for (std::size_t i = 0; i < 3; ++i) {
        engine::Text& value{Average(averages, std::string{"Average"} + std::to_string(i), static_cast<float>(i) / 3.0F,
                                    static_cast<float>(i + 1) / 3.0F, kMentalKeys[i], W::PaletteColor(kMentalColors[i]),
                                    look)};
        // The averages are optional. Without them the cells keep the dash that Average has set.
        if (entry.mentalStateAverages) {
            value.SetText(runtime::ToString((*entry.mentalStateAverages)[i], "P0"));
        }
    }
    if (noticeKey != nullptr) {
        // Red with the damaged picture is kept for damaged sessions; the other two notices share
        // one picture and one colour.
        GameObject& notice{Notice(card, "Notice", noticeKey,
                                  damaged ? SessionsScreen::kDamagedPicture : SessionsScreen::kNoticePicture,
                                  W::PaletteColor(damaged ? Colors::Red : Colors::YellowOrange), look.S(36.0F), look)};
        W::PlaceTopStretch(notice, look.S(28.0F), look.S(28.0F), look.S(142.0F), look.S(36.0F));
    }
    // No click listener is added here, so whoever asks for a card has to connect its button.
    return card;
}

// Builds the scrolling list without any cards and hands its content object to the page as
// `listContent`, the parent for the cards.
GameObject& ListColumn(GameObject& page, SessionsScreenPage& sessions, const DevicesLook& look, float split) {
    GameObject& column{W::Child(page, "SessionList")};
    DevicesLook::Anchor(column, 0.0F, 0.0F, split, 1.0F, kMargin, look.S(16.0F), look.S(156.0F), kMargin);
    GameObject& viewport{W::Child(column, "Viewport")};
    viewport.GetComponent<RectTransform>()->StretchToParent();
    viewport.AddComponent<engine::RectMask2D>()->showMaskGraphic = false;
    // This image is fully transparent, but its raycast target is not switched off as it is for the
    // decorative images, so the pointer can also hit the gaps between cards.
    W::AddImage(viewport, engine::Color::clear);
    GameObject& content{W::Child(viewport, "sessionListParent")};
    auto& contentRect{*content.GetComponent<RectTransform>()};
    // Anchors and pivot lie on the upper edge, so the content grows downwards and the first card
    // stays at the top as cards are added.
    contentRect.anchorMin = Vector2{0.0F, 1.0F};
    contentRect.anchorMax = Vector2{1.0F, 1.0F};
    contentRect.pivot = Vector2{0.5F, 1.0F};
    contentRect.sizeDelta = Vector2{0.0F, 0.0F};
    auto* list = content.AddComponent<engine::VerticalLayoutGroup>();
    list->spacing = look.S(16.0F);
    list->childControlWidth = true;
    list->childControlHeight = true;
    list->childForceExpandWidth = true;
    // Height is not shared out among the cards, so a short list keeps its cards at their preferred
    // height instead of stretching them.
    list->childForceExpandHeight = false;
    // Makes the content as tall as its cards and gaps, which gives the scroll view its range:
    // three cards of 150 with two gaps of 16 need 482.
    content.AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = column.AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->content = &contentRect;
    scroll->viewport = viewport.GetComponent<RectTransform>();
    sessions.listContent = &content;
    return column;
}

// Builds the card to the right of `split` and fills nearly all widget fields of the page. What it
// stores are references; the objects themselves belong to the scene tree. `sideBySide` affects the
// placing of the two plots and nothing else.
void DetailsColumn(GameObject& page, SessionsScreenPage& sessions, const DevicesLook& look, float split,
                   bool sideBySide) {
    GameObject& details{W::Child(page, "sessionDetails")};
    DevicesLook::Anchor(details, split, 0.0F, 1.0F, 1.0F, look.S(16.0F), kMargin, look.S(156.0F), kMargin);
    W::AddImage(details, W::Panel, look.S(36.0F)).raycastTarget = false;
    sessions.details = &details;
    GameObject& inner{W::Child(details, "Inner")};
    inner.GetComponent<RectTransform>()->StretchToParent(look.S(32.0F), look.S(32.0F), look.S(24.0F), look.S(24.0F));

    GameObject& title{W::Child(inner, "Title")};
    // The right inset of 260 leaves room for the duration texts, which are 250 wide and pinned to
    // the right edge.
    W::PlaceTopStretch(title, 0.0F, look.S(260.0F), 0.0F, look.S(48.0F));
    sessions.detailTitle = &look.Plain(title, 30, W::Ink, engine::TextAnchor::MiddleLeft, true);
    GameObject& times{W::Child(inner, "Times")};
    W::PlaceTopStretch(times, 0.0F, look.S(260.0F), look.S(50.0F), look.S(34.0F));
    sessions.detailTimes = &look.Plain(times, 22, W::Muted);
    GameObject& durationCaption{W::Child(inner, "DurationCaption")};
    DevicesLook::Pin(durationCaption, 1.0F, 1.0F, look.S(250.0F), look.S(34.0F));
    look.Label(durationCaption, "UI_SessionsDuration", 19, W::Muted, engine::TextAnchor::MiddleRight);
    GameObject& duration{W::Child(inner, "Duration")};
    DevicesLook::Pin(duration, 1.0F, 1.0F, look.S(250.0F), look.S(44.0F), 0.0F, -look.S(36.0F));
    sessions.detailDuration = &look.Plain(duration, 28, W::Ink, engine::TextAnchor::MiddleRight, true);

    // One notice object serves all sessions. It starts with the text, picture and colour for
    // missing raw EEG and is hidden below; the page gets its text, its icon and both looks, so it
    // can change the notice for the session shown.
    GameObject& notice{Notice(inner, "Notice", "UI_SessionsNoRawEEG", SessionsScreen::kNoticePicture,
                              W::PaletteColor(Colors::YellowOrange), look.S(36.0F), look)};
    W::PlaceTopStretch(notice, 0.0F, 0.0F, look.S(92.0F), look.S(36.0F));
    sessions.detailNotice = &notice;
    // Both look-ups rely on the child names that Notice gives, and their results are used without
    // a check. Renaming a child there has to be followed here.
    sessions.detailNoticeText = notice.FindChild("Text")->GetComponent<LocalizeText>();
    sessions.detailNoticeIcon = notice.FindChild("Icon")->GetComponent<engine::Image>();
    sessions.noticePicture = SessionsScreen::kNoticePicture;
    sessions.damagedPicture = SessionsScreen::kDamagedPicture;
    sessions.noticeColor = W::PaletteColor(Colors::YellowOrange);
    sessions.damagedColor = W::PaletteColor(Colors::Red);
    // The same colour that Card gives a new card, so a card that loses its selection looks like
    // one that never had it.
    sessions.cardColor = W::Panel;
    sessions.selectedCardColor = W::PanelLight;
    notice.SetActive(false);

    GameObject& mental{W::Child(inner, "MentalAverages")};
    W::PlaceTopStretch(mental, 0.0F, 0.0F, look.S(136.0F), look.S(72.0F));
    GameObject& bands{W::Child(inner, "BandAverages")};
    W::PlaceTopStretch(bands, 0.0F, 0.0F, look.S(214.0F), look.S(72.0F));
    for (std::size_t i = 0; i < 3; ++i) {
        sessions.averageValues[i] =
            &Average(mental, std::string{"Average"} + std::to_string(i), static_cast<float>(i) / 3.0F,
                     static_cast<float>(i + 1) / 3.0F, kMentalKeys[i], W::PaletteColor(kMentalColors[i]), look);
    }
    // The bands follow the three mental states in `averageValues`: band b goes to index 3 + b, so
    // the last one, b = 4, fills index 7. Code that writes the values has to use the same order.
    for (std::size_t b = 0; b < 5; ++b) {
        sessions.averageValues[3 + b] =
            &Average(bands, std::string{"Average"} + std::to_string(3 + b), static_cast<float>(b) / 5.0F,
                     static_cast<float>(b + 1) / 5.0F, kBandKeys[b], W::PaletteColor(kBandColors[b]), look);
    }

    GameObject& plots{W::Child(inner, "Plots")};
    // The top inset of 296 clears the band averages, which end at 214 + 72 = 286, and the bottom
    // inset of 112 clears the button row of 88.
    DevicesLook::Anchor(plots, 0.0F, 0.0F, 1.0F, 1.0F, 0.0F, 0.0F, look.S(296.0F), look.S(112.0F));
    // A local is enough here because this scale is fixed at 100%. The band plot's scale text goes
    // into a page field instead, so that it can be changed later.
    engine::WeakRef<engine::Text> mentalTop;
    // The phone's wide and low canvas puts the two plots side by side, the tablet one above the other.
    const float mentalRight{sideBySide ? 0.5F : 1.0F};
    // Side by side, the mental plot takes the left half at full height and the band plot the right
    // half. Otherwise the mental plot takes the upper half at full width and the band plot the
    // lower one.
    const float mentalBottom{sideBySide ? 0.0F : 0.5F};
    GameObject& mentalArea{Plot(plots, "MentalStatePlot", 0.0F, mentalBottom, mentalRight, 1.0F,
                                "UI_SessionsMentalState", mentalTop, &sessions.plotTimeText, look)};
    mentalTop->SetText("100%");
    for (std::size_t i = 0; i < 3; ++i) {
        sessions.mentalCurves[i] =
            &Curve(mentalArea, std::string{"Curve"} + std::to_string(i), W::PaletteColor(kMentalColors[i]), 2.0F);
    }
    // No time text is asked for here; the page holds one such text, and the mental plot provides
    // it.
    GameObject& bandArea{Plot(plots, "BandPlot", sideBySide ? 0.5F : 0.0F, 0.0F, 1.0F, sideBySide ? 1.0F : 0.5F,
                              "UI_SessionsBands", sessions.bandScaleText, nullptr, look)};
    for (std::size_t b = 0; b < 5; ++b) {
        sessions.bandCurves[b] =
            &Curve(bandArea, std::string{"Curve"} + std::to_string(b), W::PaletteColor(kBandColors[b]), 2.0F);
    }

    // The buttons, left to right; export is the page's one primary action.
    GameObject& buttons{W::Child(inner, "Buttons")};
    // The row is anchored to the lower edge with its pivot there too, so its height of 88 extends
    // upwards into the card.
    DevicesLook::Anchor(buttons, 0.0F, 0.0F, 1.0F, 0.0F);
    auto& row{*buttons.GetComponent<RectTransform>()};
    row.pivot = Vector2{0.5F, 0.0F};
    row.sizeDelta = Vector2{0.0F, look.S(88.0F)};
    auto* layout = buttons.AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = look.S(20.0F);
    layout->childControlWidth = true;
    layout->childControlHeight = true;
    layout->childForceExpandWidth = true;
    layout->childForceExpandHeight = true;
    const engine::WeakRef<SessionsScreenPage> self{&sessions};
    // Each line gives a button's name, text key, style, the page field that will refer to it and
    // the method a click calls. The order of the lines is the order in the row.
    const struct {
        const char* name;
        const char* key;
        bool primary;
        engine::WeakRef<engine::Button>* field;
        void (SessionsScreenPage::*action)();
    } actions[] = {
        {"exportEdfButton", "UI_SessionsExportEdf", true, &sessions.exportButton, &SessionsScreenPage::ExportSelected},
        {"openFolderButton", "UI_SessionsOpenFolder", false, &sessions.openFolderButton,
         &SessionsScreenPage::OpenSelectedFolder},
        {"replayButton", "UI_SessionsReplay", false, &sessions.replayButton, &SessionsScreenPage::ReplaySelected},
    };
    for (const auto& a : actions) {
        engine::Button& button{look.TextButton(buttons, a.name, a.key, a.primary)};
        *a.field = &button;
        OnClick(button, self, a.action);
    }
    // Has to come after the loop, which sets `replayButton`. The button starts hidden.
    sessions.replayButton->gameObject().SetActive(false);

    GameObject& busy{W::Child(inner, "Exporting")};
    DevicesLook::Anchor(busy, 0.0F, 0.0F, 1.0F, 0.0F);
    auto& busyRect{*busy.GetComponent<RectTransform>()};
    busyRect.pivot = Vector2{0.5F, 0.0F};
    busyRect.sizeDelta = Vector2{0.0F, look.S(88.0F)};
    // This panel has the same place and height as the button row and is created after it, so it
    // covers the buttons. Its raycast target stays on to catch clicks meant for them while it is
    // shown.
    W::AddImage(busy, W::Panel).raycastTarget = true;
    GameObject& spinner{W::Child(busy, "Spinner")};
    DevicesLook::Pin(spinner, 0.0F, 0.5F, look.S(56.0F), look.S(56.0F), look.S(16.0F));
    DevicesLook::Picture(spinner, SessionsScreen::kExportingPicture, W::Accent);
    spinner.AddComponent<RotatingObject>()->rotationEuler = engine::Vector3{0.0F, 0.0F, -270.0F};
    GameObject& busyText{W::Child(busy, "Text")};
    DevicesLook::Anchor(busyText, 0.0F, 0.0F, 1.0F, 1.0F, look.S(96.0F), 0.0F);
    look.Label(busyText, "UI_SessionsExporting", 24, W::Ink);
    busy.SetActive(false);
    sessions.exportingIndicator = &busy;
}

}  // namespace

// Creates the page under `canvas` and returns its component, which stays owned by the page object.
// The component is added before the columns are built, because they write into its fields.
SessionsScreenPage& SessionsScreen::Build(GameObject& canvas, const Options& options) {
    InstallAutomation();
    const DevicesLook look{options.phone ? 1.25F : 1.0F};
    GameObject& pageObject{W::Child(canvas, "sessionsPage")};
    pageObject.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(pageObject, W::Background);
    auto* fade = pageObject.AddComponent<UIObject>();
    fade->onEnableTransition = {UIObject::Transition::FADE};
    fade->onEnableTransitionDuration = 0.3F;
    fade->onDisableTransition = {UIObject::Transition::FADE};
    fade->onDisableTransitionDuration = 0.25F;
    fade->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    auto& sessions{*pageObject.AddComponent<SessionsScreenPage>()};
    // The page gets the fade component as its `panel`; showing takes 0.3 seconds and hiding 0.25.
    sessions.panel = fade;
    const engine::WeakRef<SessionsScreenPage> self{&sessions};

    GameObject& bar{W::Child(pageObject, "TitleBar")};
    W::PlaceTopStretch(bar, kMargin, kMargin, look.S(24.0F), look.S(104.0F));
    engine::Button& back{look.IconButton(bar, "sessionsBackButton", SessionsScreen::kBackPicture)};
    DevicesLook::Pin(back.gameObject(), 0.0F, 0.5F, look.S(88.0F), look.S(88.0F));
    OnClick(back, self, &SessionsScreenPage::Close);
    GameObject& title{W::Child(bar, "Title")};
    DevicesLook::Anchor(title, 0.0F, 0.0F, 1.0F, 1.0F, look.S(120.0F), 0.0F);
    look.Label(title, "UI_Sessions", 40, W::Ink, engine::TextAnchor::MiddleLeft, true);

    // The phone's wider canvas gives the list a little more of its width.
    const float split{options.phone ? 0.4F : 0.42F};
    ListColumn(pageObject, sessions, look, split);
    DetailsColumn(pageObject, sessions, look, split, options.phone);
    // Covers the middle 70% of the width and 40% of the height. It is created after both columns,
    // so it is drawn over them when shown.
    GameObject& empty{W::Child(pageObject, "sessionsEmpty")};
    DevicesLook::Anchor(empty, 0.15F, 0.3F, 0.85F, 0.7F);
    look.Label(empty, "UI_SessionsEmpty", 24, W::Muted, engine::TextAnchor::MiddleCenter);
    empty.SetActive(false);
    sessions.emptyState = &empty;
    // `look` is captured by value because the page calls this long after Build has returned and
    // the local is gone.
    sessions.makeCard = [look](GameObject& parent, const SessionListEntry& entry) -> GameObject& {
        return Card(parent, entry, look);
    };
    pageObject.SetActive(false);

    // Without that button the page is still complete, but something else has to call Open.
    if (GameObject* open = canvas.FindChild("devicesPage/TitleBar/openSessionsButton")) {
        if (auto* button = open->GetComponent<engine::Button>()) {
            OnClick(*button, self, &SessionsScreenPage::Open);
        }
    }
    return sessions;
}
