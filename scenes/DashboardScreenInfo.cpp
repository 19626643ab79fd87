/*
 * Builds three parts of the dashboard: the device information cell, the statistics page and the
 * help card. Small helpers turn row numbers into anchor fractions, so the layouts stretch with
 * their parent. The builders walk tables that pair a label with the address of a component's
 * field, and store the created text, image or slider there; the components then write their
 * readings into them. The info panel takes its starting thresholds from HBX_Manager when there is
 * one. The statistics page and the help card are returned hidden; the first wires its own open
 * button, while the second leaves that to its caller.
 */
#include <array>
#include <string>

#include "display/OtherInfoPanelScript.h"
#include "display/StatisticsPanel.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/Slider.h"
#include "engine/gui/Toggle.h"
#include "manager/HBX_Manager.h"
#include "scenes/DashboardScreenParts.h"
#include "scenes/FitCheckScreen.h"
#include "ui/AnimationCurve.h"
#include "ui/UIObject.h"

namespace dashboardscreen {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using W = ShellWidgets;
using Colors = UIReference::Colors;

// The electrodes by screen position, and their short names.
constexpr std::array<const char*, 4> kChannelNames{"L", "CL", "CR", "R"};
// Matched to kChannelNames by index. The same index picks the mark and the readings in
// OtherInfoPanelScript, so the orders have to change together.
constexpr std::array<const char*, 4> kChannelKeys{"DashPanels_ShortLeft", "DashPanels_ShortCenterLeft",
                                                  "DashPanels_ShortCenterRight", "DashPanels_ShortRight"};

// The first row of a column holds a title and is this much taller than the others.
constexpr float kFirstRowWeight{1.25F};

// The distance from the top of a column of `count` rows to the top of row `index`, a fraction of its height.
float RowEdge(int index, int count) {
    // The title row starts at the top. Without this case the formula would give row 0 an edge
    // above zero, 0.25 / 8.25 in a column of eight.
    if (index <= 0) {
        return 0.0F;
    }
    // Eight rows weigh 1.25 + 7 = 8.25 in all. Row 1 starts at 1.25 / 8.25 = 0.152 and row 2 at
    // 2.25 / 8.25 = 0.273. An index equal to `count` gives 1, the bottom of the column, which Row
    // relies on for the last row.
    return (kFirstRowWeight + static_cast<float>(index - 1)) / (kFirstRowWeight + static_cast<float>(count - 1));
}

// Row `index` of `count` rows of a column between `xMin` and `xMax` (fractions of the parent).
GameObject& Row(GameObject& parent, const std::string& name, int index, int count, float xMin, float xMax) {
    GameObject& row{W::Child(parent, name)};
    // Edges are measured from the top but anchors from the bottom, hence the 1 minus. Row 1 of 8
    // spans 0.727 to 0.848.
    DevicesLook::Anchor(row, xMin, 1.0F - RowEdge(index + 1, count), xMax, 1.0F - RowEdge(index, count));
    return row;
}

// The same for rows of equal height.
GameObject& EvenRow(GameObject& parent, const std::string& name, int index, int count, float xMin, float xMax) {
    GameObject& row{W::Child(parent, name)};
    // Index 1 of 4 spans from 0.75 down to 0.5; the last index ends at 0.
    const float top{1.0F - static_cast<float>(index) / static_cast<float>(count)};
    const float bottom{1.0F - static_cast<float>(index + 1) / static_cast<float>(count)};
    DevicesLook::Anchor(row, xMin, bottom, xMax, top);
    return row;
}

// The label takes the left `width` fraction of the row. The values beside it start at that same
// fraction, so a caller has to pass matching numbers to both.
engine::Text& RowLabel(GameObject& row, const char* key, float width, const DevicesLook& look) {
    GameObject& label{W::Child(row, "Label")};
    DevicesLook::Anchor(label, 0.0F, 0.0F, width, 1.0F);
    return look.Label(label, key, 19, W::PaletteColor(Colors::LightGray));
}

// Makes a readout between two fractions of the row's width. It shows a dash until its component
// writes a reading, and it is returned so that the caller can store it in that component.
engine::Text& Value(GameObject& row, const std::string& name, float xMin, float xMax, const DevicesLook& look,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft) {
    GameObject& value{W::Child(row, name)};
    DevicesLook::Anchor(value, xMin, 0.0F, xMax, 1.0F);
    engine::Text& text{look.Plain(value, 20, W::Ink, alignment, true)};
    text.SetText("-");
    return text;
}

// Assembles a slider from a track, a fill and a handle and sets it to `value`. The range is fixed
// at 0 to 0.5, which suits both thresholds built here.
engine::Slider& Slider(GameObject& row, const char* name, float value, const DevicesLook& look) {
    GameObject& object{W::Child(row, name)};
    DevicesLook::Anchor(object, 0.0F, 0.2F, 1.0F, 0.8F, 0.0F, look.S(8.0F));
    GameObject& track{W::Child(object, "Background")};
    DevicesLook::Anchor(track, 0.0F, 0.35F, 1.0F, 0.65F);
    W::AddImage(track, W::PanelLight, look.S(6.0F));
    GameObject& fillArea{W::Child(object, "Fill Area")};
    DevicesLook::Anchor(fillArea, 0.0F, 0.35F, 1.0F, 0.65F);
    GameObject& fill{W::Child(fillArea, "Fill")};
    fill.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(fill, W::PaletteColor(Colors::BlueGreen), look.S(6.0F)).raycastTarget = false;
    GameObject& handleArea{W::Child(object, "Handle Slide Area")};
    // The inset of 14 units is half of the handle's 28, so the knob stays within the track at both
    // ends of its travel.
    handleArea.GetComponent<RectTransform>()->StretchToParent(look.S(14.0F), look.S(14.0F));
    GameObject& handle{W::Child(handleArea, "Handle")};
    auto& handleRect{*handle.GetComponent<RectTransform>()};
    handleRect.anchorMin = Vector2{0.0F, 0.0F};
    // The anchors span the full height but no width, so sizeDelta gives the handle its width; the
    // slider moves it by shifting the anchors along the area.
    handleRect.anchorMax = Vector2{0.0F, 1.0F};
    handleRect.sizeDelta = Vector2{look.S(28.0F), 0.0F};
    engine::Image& knob{W::AddImage(handle, W::Ink, look.S(14.0F))};
    auto* slider = object.AddComponent<engine::Slider>();
    slider->fillRect = fill.GetComponent<RectTransform>();
    slider->handleRect = &handleRect;
    slider->targetGraphic = &knob;
    slider->minValue = 0.0F;
    slider->maxValue = 0.5F;
    // Set after the range, so the handle is placed against 0 to 0.5: a value of 0.1 sits at a
    // fifth of the track. No listener is told, so building the panel does not count as a change by
    // the user.
    slider->SetValueWithoutNotify(value);
    return *slider;
}

}  // namespace

// Fills the cell with two columns of eight rows and stores the readouts in the
// OtherInfoPanelScript it adds. The script sits on the cell itself, while the contents hang on a
// padded body inside it.
OtherInfoPanelScript& BuildInfoPanel(GameObject& cell, const DevicesLook& look) {
    GameObject& body{W::Child(cell, "Body")};
    body.GetComponent<RectTransform>()->StretchToParent(look.S(28.0F), look.S(28.0F), look.S(16.0F), look.S(20.0F));
    auto& info{*cell.AddComponent<OtherInfoPanelScript>()};
    // The same pictures as on the fit check, so a contact mark means the same on both screens.
    info.goodMarkSprite = FitCheckScreen::kGoodMarkPicture;
    info.badMarkSprite = FitCheckScreen::kBadMarkPicture;
    info.idleMarkSprite = FitCheckScreen::kIdleMarkPicture;

    // The identity, the signal and the motion on the left.
    constexpr int kLeftRows{8};
    // The left column ends at 0.52 and the right one starts at 0.56, which leaves 4 percent of the
    // body's width between them.
    constexpr float kLeft{0.0F};
    constexpr float kLeftEnd{0.52F};
    GameObject& title{Row(body, "Title", 0, kLeftRows, kLeft, kLeftEnd)};
    look.Label(title, "UI_DeviceInfo", 24, W::Ink, engine::TextAnchor::MiddleLeft, true);
    GameObject& identity{Row(body, "Identity", 1, kLeftRows, kLeft, kLeftEnd)};
    RowLabel(identity, "UI_DeviceId", 0.3F, look);
    info.mcuidText = &Value(identity, "mcuidText", 0.3F, 1.0F, look);
    GameObject& signal{Row(body, "Signal", 2, kLeftRows, kLeft, kLeftEnd)};
    RowLabel(signal, "UI_Signal", 0.3F, look);
    info.validSignalText = &Value(signal, "validSignalText", 0.3F, 1.0F, look);

    // Each entry points to an array of three texts, filled in the order x, y, z.
    const struct {
        const char* name;
        const char* key;
        int row;
        std::array<engine::WeakRef<engine::Text>, 3>* values;
    } vectors[]{{"Accelerometer", "UI_Accelerometer", 3, &info.accelValue},
                {"orientationParent", "UI_Orientation", 4, &info.orientationValue}};
    for (const auto& v : vectors) {
        GameObject& row{Row(body, v.name, v.row, kLeftRows, kLeft, kLeftEnd)};
        RowLabel(row, v.key, 0.3F, look);
        for (std::size_t d = 0; d < 3; ++d) {
            // The three values share the 0.7 of the row that the label leaves: they start at 0.3,
            // 0.533 and 0.767, and the last one ends just short of 1.
            const float from{0.3F + 0.2333F * static_cast<float>(d)};
            (*v.values)[d] = &Value(row, std::string{"xyz"}.substr(d, 1), from, from + 0.2333F, look);
        }
        // Row 4 is the orientation row of the table above. The panel gets the row as a whole
        // besides its values; if the table's row numbers change, this test has to follow.
        if (v.row == 4) {
            info.orientationParent = &row;
        }
    }
    GameObject& direction{Row(body, "directionParent", 5, kLeftRows, kLeft, kLeftEnd)};
    RowLabel(direction, "UI_Direction", 0.3F, look);
    info.directionValue = &Value(direction, "directionValue", 0.3F, 1.0F, look);
    // The row is kept besides its value, as with the orientation, so that label and reading can be
    // switched as one.
    info.directionParent = &direction;

    // The contact of each electrode, a mark and its name, and the pulse sensor's.
    GameObject& contact{Row(body, "Contact", 6, kLeftRows, kLeft, kLeftEnd)};
    GameObject& contactNames{Row(body, "ContactNames", 7, kLeftRows, kLeft, kLeftEnd)};
    const float mark{look.S(30.0F)};
    for (std::size_t position = 0; position < kChannelNames.size(); ++position) {
        // The column is divided by 5 for four electrodes, giving centres at 0.1, 0.3, 0.5 and 0.7.
        // The last fifth is left for the pulse sensor built below.
        const float x{(static_cast<float>(position) + 0.5F) / 5.0F};
        GameObject& dot{W::Child(contact, std::string{"Mark"} + kChannelNames[position])};
        DevicesLook::Pin(dot, x, 0.5F, mark, mark);
        // The pivot is put in the middle so that the mark is centred on x, above its name, which
        // spans x - 0.1 to x + 0.1.
        dot.GetComponent<RectTransform>()->pivot = Vector2{0.5F, 0.5F};
        info.tmpChannelPositions[position] =
            &DevicesLook::Picture(dot, FitCheckScreen::kIdleMarkPicture, W::PaletteColor(Colors::Gray));
        GameObject& name{W::Child(contactNames, kChannelNames[position])};
        DevicesLook::Anchor(name, x - 0.1F, 0.0F, x + 0.1F, 1.0F);
        look.Label(name, kChannelKeys[position], 19, W::PaletteColor(Colors::LightGray),
                   engine::TextAnchor::UpperCenter);
    }
    GameObject& ppg{W::Child(body, "ppgChannel")};
    // Takes the free fifth of the left column, 0.416 to 0.52 of the body, and the height of rows 6
    // and 7 together. It is one object of its own, so the pulse sensor can be switched without
    // touching the electrodes.
    DevicesLook::Anchor(ppg, kLeftEnd * 0.8F, 0.0F, kLeftEnd, 1.0F - RowEdge(6, kLeftRows));
    GameObject& ppgDot{W::Child(ppg, "ppgStatus")};
    // The block is two equal rows high, so 0.75 is the middle of the upper one, level with the
    // electrodes' marks. The name fills the lower half, level with theirs.
    DevicesLook::Pin(ppgDot, 0.5F, 0.75F, mark, mark);
    ppgDot.GetComponent<RectTransform>()->pivot = Vector2{0.5F, 0.5F};
    info.ppgStatus = &DevicesLook::Picture(ppgDot, FitCheckScreen::kIdleMarkPicture, W::PaletteColor(Colors::Gray));
    GameObject& ppgName{W::Child(ppg, "Name")};
    DevicesLook::Anchor(ppgName, 0.0F, 0.0F, 1.0F, 0.5F);
    look.Label(ppgName, "UI_Pulse", 19, W::PaletteColor(Colors::LightGray), engine::TextAnchor::UpperCenter);
    info.ppgChannel = &ppg;

    // The strength readings, the thresholds and the delta switch on the right.
    constexpr int kRightRows{8};
    // Of the eight rows, 0 holds the electrode names, 1 and 2 the readings, 3 to 6 the thresholds
    // and 7 the delta switch.
    constexpr float kRight{0.56F};
    constexpr float kRightEnd{1.0F};
    GameObject& header{Row(body, "ReadingNames", 0, kRightRows, kRight, kRightEnd)};
    for (std::size_t position = 0; position < kChannelNames.size(); ++position) {
        // Four columns of 0.16 start at 0.36, 0.52, 0.68 and 0.84 and end at 1. The readings below
        // use the same formula and alignment, so a change here has to be made there as well, or
        // the names no longer stand over their numbers.
        const float from{0.36F + 0.16F * static_cast<float>(position)};
        GameObject& name{W::Child(header, kChannelNames[position])};
        DevicesLook::Anchor(name, from, 0.0F, from + 0.16F, 1.0F);
        look.Label(name, kChannelKeys[position], 19, W::PaletteColor(Colors::LightGray),
                   engine::TextAnchor::MiddleRight);
    }
    // Each entry points to an array of four texts, filled by electrode position.
    const struct {
        const char* name;
        const char* key;
        int row;
        std::array<engine::WeakRef<engine::Text>, 4>* positions;
    } readings[]{{"MainsNoise", "UI_MainsNoise", 1, &info.tmpFiftySixtyPositions},
                 {"GammaStrength", "UI_GammaStrength", 2, &info.tmpGammaPositions}};
    for (const auto& r : readings) {
        GameObject& row{Row(body, r.name, r.row, kRightRows, kRight, kRightEnd)};
        RowLabel(row, r.key, 0.36F, look);
        for (std::size_t position = 0; position < kChannelNames.size(); ++position) {
            const float from{0.36F + 0.16F * static_cast<float>(position)};
            (*r.positions)[position] = &Value(row, std::string{"Reading"} + kChannelNames[position], from, from + 0.16F,
                                              look, engine::TextAnchor::MiddleRight);
        }
    }

    GameObject& thresholds{W::Child(body, "thresholdParent")};
    // From the top of row 3 to the top of row 7, four rows of the right column, 0.606 down to
    // 0.121 of the body. One parent lets the panel switch both thresholds together.
    DevicesLook::Anchor(thresholds, kRight, 1.0F - RowEdge(7, kRightRows), kRightEnd, 1.0F - RowEdge(3, kRightRows));
    info.thresholdParent = &thresholds;
    // May be null; the sliders then start at 0.08 and 0.1. The values are read once here, so a
    // later change in the manager does not move the sliders through this code.
    const HBX_Manager* manager{HBX_Manager::instance()};
    const struct {
        const char* name;
        const char* key;
        int row;
        float value;
        engine::WeakRef<engine::Slider>* slider;
        engine::WeakRef<engine::Text>* text;
    } sliders[]{{"FSTSlider", "UI_MainsThreshold", 0, manager != nullptr ? manager->Get5060Threshold() : 0.08F,
                 &info.FSTSlider, &info.FSTText},
                {"GTSlider", "UI_GammaThreshold", 2, manager != nullptr ? manager->GetGammaThreshold() : 0.1F,
                 &info.GTSlider, &info.GTText}};
    for (const auto& s : sliders) {
        // Each threshold takes two of the four even rows, the label and number in s.row and the
        // slider in the row below. With s.row at 0 and 2 they fill the block without overlapping.
        GameObject& labelRow{EvenRow(thresholds, std::string{s.name} + "Label", s.row, 4, 0.0F, 1.0F)};
        RowLabel(labelRow, s.key, 0.8F, look);
        *s.text = &Value(labelRow, std::string{s.name} + "Text", 0.8F, 1.0F, look, engine::TextAnchor::MiddleRight);
        GameObject& sliderRow{EvenRow(thresholds, std::string{s.name} + "Row", s.row + 1, 4, 0.0F, 1.0F)};
        *s.slider = &Slider(sliderRow, s.name, s.value, look);
    }

    GameObject& delta{Row(body, "Delta", 7, kRightRows, kRight, kRightEnd)};
    // The toggle sits on the whole row, so the box and the words beside it belong to the same
    // control.
    auto* toggle = delta.AddComponent<engine::Toggle>();
    GameObject& box{W::Child(delta, "Box")};
    DevicesLook::Pin(box, 0.0F, 0.5F, look.S(40.0F), look.S(40.0F));
    engine::Image& boxImage{W::AddImage(box, W::PanelLight, look.S(8.0F))};
    GameObject& check{W::Child(box, "Checkmark")};
    // An inset of 8 on all sides leaves a 24-unit mark in the 40-unit box.
    check.GetComponent<RectTransform>()->StretchToParent(look.S(8.0F), look.S(8.0F), look.S(8.0F), look.S(8.0F));
    engine::Image& checkImage{W::AddImage(check, W::PaletteColor(Colors::BlueGreen), look.S(4.0F))};
    checkImage.raycastTarget = false;
    GameObject& label{W::Child(delta, "Label")};
    DevicesLook::Anchor(label, 0.0F, 0.0F, 1.0F, 1.0F, look.S(56.0F));
    // The words take taps too, which makes the target wider than the small box.
    look.Label(label, "UI_ShowDelta", 19, W::Ink).raycastTarget = true;
    toggle->targetGraphic = &boxImage;
    // The toggle shows this picture when it is on and hides it when it is off.
    toggle->graphic = &checkImage;
    info.deltaFrequencyToggle = toggle;
    return info;
}

// Builds the page over `parent`, stores its readouts in the StatisticsPanel and wires `button`,
// which lives elsewhere, to open it. `button` must carry an engine::Button, as the component is
// used without a check.
StatisticsPanel& BuildStatisticsPage(GameObject& parent, GameObject& button, const DevicesLook& look) {
    GameObject& page{W::Child(parent, "StatisticsPage")};
    page.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(page, W::Panel, look.S(28.0F));
    // The open and close buttons act on this component and not on the object, so that the page
    // fades both ways.
    auto* fade = page.AddComponent<UIObject>();
    fade->onEnableTransition = {UIObject::Transition::FADE};
    fade->onEnableTransitionDuration = 0.25F;
    fade->onDisableTransition = {UIObject::Transition::FADE};
    fade->onDisableTransitionDuration = 0.2F;
    fade->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    auto& statistics{*page.AddComponent<StatisticsPanel>()};
    statistics.mainPanel = &page;
    statistics.statisticsButton = &button;

    GameObject& title{W::Child(page, "Title")};
    W::PlaceTopStretch(title, look.S(48.0F), look.S(140.0F), look.S(28.0F), look.S(64.0F));
    look.Label(title, "UI_Statistics", 30, W::Ink, engine::TextAnchor::MiddleLeft, true);
    engine::Button& close{look.IconButton(page, "closeStatisticsButton", "pictures/ui/close.svg")};
    DevicesLook::Pin(close.gameObject(), 1.0F, 1.0F, look.S(72.0F), look.S(72.0F), -look.S(24.0F), -look.S(24.0F));
    const engine::WeakRef<UIObject> weakFade{fade};
    close.onClick.AddPersistentListener([weakFade] {
        if (UIObject* panel = weakFade.get()) {
            panel->SetActive(false);
        }
    });
    const engine::WeakRef<StatisticsPanel> weak{&statistics};
    // The two references are tested separately. The page is activated first and then refreshed, so
    // a page opened between regular updates does not show old values.
    button.GetComponent<engine::Button>()->onClick.AddPersistentListener([weakFade, weak] {
        if (UIObject* panel = weakFade.get()) {
            panel->SetActive(true);
        }
        // Opened during a session, the page shows where the session stands.
        if (StatisticsPanel* s = weak.get()) {
            s->UpdateStatisticsPanel();
        }
    });

    // The field addresses serve twice: to store the created text and, further down, to tell the
    // counter from the two clock times.
    const struct {
        const char* key;
        engine::WeakRef<engine::Text>* field;
    } times[]{{"UI_TimeStarted", &statistics.TimeStartText},
              {"UI_TimeChecked", &statistics.TimeCheckText},
              {"UI_MovingBlocks", &statistics.MovingBlocksText}};
    float x{look.S(48.0F)};
    for (const auto& t : times) {
        GameObject& block{W::Child(page, t.key)};
        W::Place(block, x, look.S(112.0F), look.S(380.0F), look.S(96.0F));
        GameObject& label{W::Child(block, "Label")};
        W::PlaceTopStretch(label, 0.0F, 0.0F, 0.0F, look.S(36.0F));
        look.Label(label, t.key, 19, W::PaletteColor(Colors::LightGray));
        GameObject& value{W::Child(block, "Value")};
        W::PlaceTopStretch(value, 0.0F, 0.0F, look.S(38.0F), look.S(52.0F));
        engine::Text& text{look.Plain(value, 28, W::Ink, engine::TextAnchor::MiddleLeft, true)};
        // The entry is recognised by its field's address: a count starts at 0, while a time that
        // has not been taken shows dashes.
        text.SetText(t.field == &statistics.MovingBlocksText ? "0" : "--:--:--");
        *t.field = &text;
        // Blocks are 380 units wide and 420 apart, so they start at 48, 468 and 888 and leave 40
        // between them.
        x += look.S(420.0F);
    }

    // The colours of the curves on the mental-state and band panels, so that a value keeps its colour.
    const struct {
        const char* name;
        const char* key;
        engine::Color color;
        engine::WeakRef<engine::Text>* text;
        engine::WeakRef<engine::Image>* image;
    } rows[]{
        {"Attention", "UI_Attention", W::PaletteColor(Colors::Yellow), &statistics.AttentionText,
         &statistics.AttentionImage},
        {"Relaxation", "UI_Relaxation", W::PaletteColor(Colors::BlueGreen), &statistics.RelaxationText,
         &statistics.RelaxationImage},
        {"Mental", "UI_MentalWorkload", W::PaletteColor(Colors::Violet), &statistics.MentalText,
         &statistics.MentalImage},
        {"Alpha", "UI_Alpha", engine::Color::FromRgba8(120, 222, 140), &statistics.AlphaText, &statistics.AlphaImage},
        {"Beta", "UI_Beta", engine::Color::FromRgba8(246, 222, 96), &statistics.BetaText, &statistics.BetaImage},
        {"Gamma", "UI_Gamma", engine::Color::FromRgba8(240, 128, 72), &statistics.GammaText, &statistics.GammaImage},
        {"Delta", "UI_Delta", engine::Color::FromRgba8(92, 132, 236), &statistics.DeltaText, &statistics.DeltaImage},
        {"Theta", "UI_Theta", engine::Color::FromRgba8(60, 190, 204), &statistics.ThetaText, &statistics.ThetaImage}};
    GameObject& list{W::Child(page, "Averages")};
    // The blocks above end at 112 + 96 = 208 units, so a top inset of 232 leaves 24 before the
    // first row.
    DevicesLook::Anchor(list, 0.0F, 0.0F, 1.0F, 1.0F, look.S(48.0F), look.S(48.0F), look.S(232.0F), look.S(32.0F));
    // The rows share the height; a hidden delta row gives its share to the others.
    auto* rowsLayout = list.AddComponent<engine::VerticalLayoutGroup>();
    // The layout group sets the size of the rows, so they get no anchors of their own. Eight rows
    // get an eighth of the height each, and a seventh when the delta row is hidden.
    rowsLayout->childControlWidth = true;
    rowsLayout->childControlHeight = true;
    rowsLayout->childForceExpandWidth = true;
    rowsLayout->childForceExpandHeight = true;
    for (const auto& r : rows) {
        GameObject& row{W::Child(list, r.name)};
        GameObject& label{W::Child(row, "Label")};
        DevicesLook::Anchor(label, 0.0F, 0.0F, 0.3F, 1.0F);
        look.Label(label, r.key, 24, W::Ink);
        GameObject& track{W::Child(row, "Bar")};
        // The bar spans 0.3 to 0.86 of the row, between the label's end and the value's start, and
        // the middle half of its height.
        DevicesLook::Anchor(track, 0.3F, 0.25F, 0.86F, 0.75F);
        W::AddImage(track, W::PanelLight, look.S(12.0F)).raycastTarget = false;
        GameObject& fill{W::Child(track, "Fill")};
        fill.GetComponent<RectTransform>()->StretchToParent();
        engine::Image& bar{W::AddImage(fill, r.color, look.S(12.0F))};
        bar.raycastTarget = false;
        // Drawn as a horizontal fill, the bar shows a value through fillAmount from 0 to 1 without
        // being resized. It starts at 0 to agree with the text "0%".
        bar.type = engine::Image::Type::Filled;
        bar.fillMethod = engine::Image::FillMethod::Horizontal;
        bar.fillAmount = 0.0F;
        *r.image = &bar;
        GameObject& value{W::Child(row, "Value")};
        DevicesLook::Anchor(value, 0.86F, 0.0F, 1.0F, 1.0F);
        engine::Text& text{look.Plain(value, 28, W::Ink, engine::TextAnchor::MiddleRight, true)};
        text.SetText("0%");
        *r.text = &text;
        // Found by its name in the table, so renaming that entry would leave delta_parent unset.
        // The std::string makes this compare the characters and not the pointers.
        if (std::string{r.name} == "Delta") {
            statistics.delta_parent = &row;
        }
    }
    // Hidden directly on the object, without going through the fade component. It comes last, when
    // all fields are filled.
    page.SetActive(false);
    return statistics;
}

// Builds a card with four help texts over a dimmed backdrop and returns the backdrop, hidden. The
// backdrop carries the fade, so the caller opens the card by activating the UIObject on the
// returned object, and the card fades along with it.
GameObject& BuildHelpCard(GameObject& root, const DevicesLook& look) {
    GameObject& dim{W::Child(root, "DashboardHelp")};
    dim.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(dim, engine::Color{0.0F, 0.0F, 0.0F, 0.55F});
    auto* fade = dim.AddComponent<UIObject>();
    fade->onEnableTransition = {UIObject::Transition::FADE};
    fade->onEnableTransitionDuration = 0.25F;
    fade->onDisableTransition = {UIObject::Transition::FADE};
    fade->onDisableTransitionDuration = 0.2F;
    fade->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    GameObject& card{W::Child(dim, "Card")};
    DevicesLook::Pin(card, 0.5F, 0.5F, look.S(1040.0F), look.S(760.0F));
    card.GetComponent<RectTransform>()->pivot = Vector2{0.5F, 0.5F};
    W::AddImage(card, W::Panel, look.S(36.0F));
    GameObject& title{W::Child(card, "Title")};
    W::PlaceTopStretch(title, look.S(48.0F), look.S(120.0F), look.S(32.0F), look.S(60.0F));
    look.Label(title, "UI_DashboardHelpTitle", 30, W::Ink, engine::TextAnchor::MiddleLeft, true);
    const char* keys[]{"UI_DashboardHelpLive", "UI_DashboardHelpZoom", "UI_DashboardHelpPanels",
                       "UI_DashboardHelpStatistics"};
    // Lines are 140 units high and 150 apart, starting at 120, 270, 420 and 570. The last one ends
    // at 710 on a card of 760, so a fifth text would need a taller card or a smaller step.
    float top{look.S(120.0F)};
    for (const char* key : keys) {
        GameObject& line{W::Child(card, key)};
        W::PlaceTopStretch(line, look.S(48.0F), look.S(48.0F), top, look.S(140.0F));
        look.Label(line, key, 24, W::PaletteColor(Colors::LightGray), engine::TextAnchor::UpperLeft);
        top += look.S(150.0F);
    }
    engine::Button& close{look.IconButton(card, "closeHelpButton", "pictures/ui/close.svg")};
    DevicesLook::Pin(close.gameObject(), 1.0F, 1.0F, look.S(72.0F), look.S(72.0F), -look.S(24.0F), -look.S(24.0F));
    // Closes through the fade component, so the card fades out before it disappears.
    const engine::WeakRef<UIObject> weak{fade};
    close.onClick.AddPersistentListener([weak] {
        if (UIObject* panel = weak.get()) {
            panel->SetActive(false);
        }
    });
    dim.SetActive(false);
    return dim;
}

}  // namespace dashboardscreen
