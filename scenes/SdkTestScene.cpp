/*
 * Builds the SDK test screen as a tree of GameObjects and connects it to MobileSDKTesting, which
 * handles what its controls trigger. Build creates the widgets first, then hands that component
 * its button, output text, drop-downs and the model and sample texts. Those texts are read from
 * the assets folder during the build, and one that cannot be read comes back empty and is skipped.
 * The right side of the page is a readout whose value texts are stored in MagenePanel. A running
 * automation driver can query the state of both the test component and the drop-downs.
 */
#include "scenes/SdkTestScene.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "app/ApplicationManager.h"
#include "app/MagenePanel.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/ComponentFind.h"
#include "engine/automation/LayoutCheck.h"
#include "engine/automation/StandardCommands.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/gui/GuiFactory.h"
#include "manager/HandleEEGTest.h"
#include "runtime/WholeFile.h"
#include "scenes/DevicesScreen.h"
#include "scenes/DevicesScreenParts.h"
#include "scenes/FirstScene.h"
#include "scenes/ShellWidgets.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using W = ShellWidgets;

constexpr float kMargin{48.0F};
// A sample text is some kilobytes a second; anything past this is not one.
constexpr std::size_t kMaxSampleBytes{64u << 20};
// The limit for one text file of a model, not for its three files together: 4 << 20 is 4194304
// bytes.
constexpr std::size_t kMaxModelBytes{4u << 20};

// Adds keys for the components the object has and leaves the state as it is when it has neither.
// The running flag, counters and CSV come from the one shared harness, while the output file,
// model and sample come from the screen component. The two line counters are read one after the
// other, so during a run they may belong to slightly different moments.
void Describe(GameObject& object, nlohmann::json& state) {
    if (const auto* screen = object.GetComponent<MobileSDKTesting>()) {
        const HandleEEGTest& harness{HandleEEGTest::instance()};
        state["sending"] = harness.IsRunning();
        state["lineNumber"] = harness.line_number.load();
        state["lineCount"] = harness.line_count.load();
        state["csv"] = harness.GetCSV();
        state["outputFile"] = screen->lastOutputFile();
        state["model"] = screen->attentionOption();
        state["sample"] = screen->selectedEEG();
    }
    if (const auto* dropdown = object.GetComponent<engine::Dropdown>()) {
        state["value"] = dropdown->value();
        state["expanded"] = dropdown->IsExpanded();
        nlohmann::json options = nlohmann::json::array();
        for (const auto& option : dropdown->options) {
            options.push_back(option.text);
        }
        state["options"] = options;
    }
}

void InstallAutomation() {
    // The initialiser of a static local runs once per process, so building the scene again does
    // not add the state extension a second time.
    static const bool installed{[] {
        engine::StandardCommands::AddStateExtension(&Describe);
        engine::ComponentFind::RegisterType<MobileSDKTesting>("MobileSDKTesting");
        engine::ComponentFind::RegisterType<MagenePanel>("MagenePanel");
        engine::ComponentFind::RegisterType<engine::Dropdown>("Dropdown");
        return true;
    }()};
    static_cast<void>(installed);
    // This stays outside the one-time part because the current driver is looked up anew at each
    // build; without a driver there is nothing to register.
    if (engine::AutomationDriver* driver = engine::AutomationDriver::Current()) {
        engine::ComponentFind::Register(*driver);
        engine::LayoutCheck::Register(*driver);
    }
}

// Gives an empty text both for a failed read and for a file that is empty. Callers treat the two
// alike and leave the file out; the failed read alone writes a warning.
std::string Read(const std::filesystem::path& file, std::size_t cap) {
    auto text = runtime::WholeFile::Read(file, cap);
    if (!text) {
        engine::Log::Warning("SdkTest: " + text.error());
        return {};
    }
    return *text;
}

// A drop-down with its caption and, in `listParent`, its list (hidden), `rows` items high, just below it.
engine::Dropdown& Dropdown(GameObject& parent, GameObject& listParent, const std::string& name, float top, float height,
                           int rows, const DevicesLook& look) {
    engine::Button& face{W::AddButton(parent, name, W::PanelLight, look.S(20.0F))};
    engine::Object::DestroyImmediate(face);
    GameObject& object{face.gameObject()};
    W::PlaceTopStretch(object, 0.0F, 0.0F, top, height);
    auto* dropdown = object.AddComponent<engine::Dropdown>();
    // The drop-down takes over the image and the Label child that came with the button: the image
    // is its face, the label its caption.
    dropdown->targetGraphic = object.GetComponent<engine::Image>();
    GameObject& label{*object.FindChild("Label")};
    label.GetComponent<RectTransform>()->StretchToParent(look.S(24.0F), look.S(24.0F), 0.0F, 0.0F);
    dropdown->captionText = &look.Plain(label, 24, W::Ink);
    dropdown->itemHeight = look.S(64.0F);
    dropdown->itemColor = W::Panel;
    dropdown->chosenItemColor = W::Accent;
    dropdown->itemTextColor = W::Ink;

    // The list hangs under another parent than the face, so its place in the drawing order does
    // not depend on the controls. Its offset is counted from the top of `listParent`, so that
    // parent must cover the same rectangle as `parent`, or the list opens away from its face.
    engine::ScrollRect& list{engine::GuiFactory::CreateScrollView(listParent, name + "List", true)};
    // The height follows `rows`, not the number of options. Taking the numbers handed to look.S as
    // they are, the sample menu at 198 with height 88 gets its list at 198 + 88 + 4 = 290, and
    // five rows of 64 make it 320 high.
    W::PlaceTopStretch(list.gameObject(), 0.0F, 0.0F, top + height + look.S(4.0F),
                       dropdown->itemHeight * static_cast<float>(rows));
    list.movementType = engine::ScrollRect::MovementType::Clamped;
    if (auto* background = list.gameObject().GetComponent<engine::Image>()) {
        background->color = W::Panel;
    }
    list.gameObject().SetActive(false);
    dropdown->list = &list;
    return *dropdown;
}

// Builds the card to the right of `split` and stores a reference to each value text in the panel,
// so the panel must already exist when this runs.
void Magene(GameObject& page, MagenePanel& panel, float split, const DevicesLook& look) {
    GameObject& card{W::Child(page, "MagenePanel")};
    DevicesLook::Anchor(card, split, 0.0F, 1.0F, 1.0F, look.S(24.0F), kMargin, look.S(170.0F), kMargin);
    W::AddImage(card, W::Panel, look.S(24.0F)).raycastTarget = false;
    GameObject& title{W::Child(card, "Title")};
    W::PlaceTopStretch(title, look.S(32.0F), look.S(32.0F), look.S(24.0F), look.S(56.0F));
    look.Label(title, "UI_SdkMagene", 30, W::Ink, engine::TextAnchor::MiddleLeft, true);
    // Each row carries the address of the panel field that receives its value text. A new readout
    // needs a row here and a field in MagenePanel.
    const struct {
        const char* name;
        const char* key;
        engine::WeakRef<engine::Text>* field;
    } rows[] = {{"Speed", "UI_SdkSpeed", &panel.Speed},
                {"Distance", "UI_SdkDistance", &panel.Distance},
                {"TotalDistance", "UI_SdkTotalDistance", &panel.TotalDistance},
                {"Cadence", "UI_SdkCadence", &panel.Cadence}};
    // Rows are 64 high and start 72 apart, which leaves a gap of 8. Before scaling they start at
    // 104, 176, 248 and 320.
    float top{look.S(104.0F)};
    for (const auto& r : rows) {
        GameObject& row{W::Child(card, r.name)};
        W::PlaceTopStretch(row, look.S(32.0F), look.S(32.0F), top, look.S(64.0F));
        GameObject& caption{W::Child(row, "Caption")};
        DevicesLook::Anchor(caption, 0.0F, 0.0F, 0.62F, 1.0F);
        look.Label(caption, r.key, 24, W::Muted);
        GameObject& value{W::Child(row, "Value")};
        DevicesLook::Anchor(value, 0.62F, 0.0F, 1.0F, 1.0F);
        engine::Text& text{look.Plain(value, 28, W::Ink, engine::TextAnchor::MiddleRight, true)};
        text.SetText("0");
        *r.field = &text;
        top += look.S(72.0F);
    }
}

}  // namespace

// Returns the models whose three texts could all be read, the shipped one first. Positions are not
// fixed: if a file of the shipped model is missing, the short one moves up to index 0.
std::vector<MobileSDKTesting::AttentionModel> SdkTestScene::Models() {
    const std::filesystem::path assets{engine::Application::assetsPath()};
    const struct {
        const char* name;
        std::filesystem::path folder;
    } shipped[] = {{"shipped", assets / "models"}, {"short-model", assets / "eeg-samples" / "short-model"}};
    std::vector<MobileSDKTesting::AttentionModel> models;
    for (const auto& s : shipped) {
        MobileSDKTesting::AttentionModel model{s.name, Read(s.folder / "attention_sv.txt", kMaxModelBytes),
                                               Read(s.folder / "attention_alpha.txt", kMaxModelBytes),
                                               Read(s.folder / "attention_bias.txt", kMaxModelBytes)};
        // One missing or empty text drops the whole model, so callers never get a model with a
        // part left blank.
        if (!model.SV.empty() && !model.Alpha.empty() && !model.Bias.empty()) {
            models.push_back(std::move(model));
        }
    }
    return models;
}

// Looks at the folder itself and does not go into subfolders, so the model texts in
// eeg-samples/short-model are not taken for samples.
std::vector<MobileSDKTesting::SampleText> SdkTestScene::Samples() {
    const std::filesystem::path folder{std::filesystem::path{engine::Application::assetsPath()} / "eeg-samples"};
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code overloads report through `error` instead of throwing. A missing folder
    // therefore ends the loop before its first turn and gives an empty list, and a failure to
    // advance keeps the files found so far.
    for (std::filesystem::directory_iterator it{folder, error}, end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".txt" && it->is_regular_file(error)) {
            files.push_back(it->path());
        }
    }
    // A directory is walked in no specified order; sorting by path keeps the samples in the same
    // order on each run.
    std::sort(files.begin(), files.end());
    std::vector<MobileSDKTesting::SampleText> samples;
    for (const auto& file : files) {
        std::string text{Read(file, kMaxSampleBytes)};
        if (!text.empty()) {
            // The entry is named after the file without its extension, so "rest.txt" would become
            // "rest". The text is moved because it can be many megabytes long.
            samples.push_back({file.stem().string(), std::move(text)});
        }
    }
    return samples;
}

void SdkTestScene::Build(engine::Scene& scene) {
    FirstScene::BuildSystems(scene);
    InstallAutomation();
    const ApplicationManager* app{ApplicationManager::instance()};
    // Without an ApplicationManager the page falls back to the tablet layout.
    const bool phone{app != nullptr && app->IsMobilePhone()};
    const DevicesLook look{phone ? 1.25F : 1.0F};
    GameObject& canvas{W::Canvas(scene, "Canvas", 0)};
    GameObject& page{W::Child(canvas, "sdkTestPage")};
    page.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(page, W::Background);
    auto& screen{*page.AddComponent<MobileSDKTesting>()};
    auto& magene{*page.AddComponent<MagenePanel>()};
    // The listeners below hold this weak reference and test it on each call, so a click that comes
    // after the component is gone does nothing.
    const engine::WeakRef<MobileSDKTesting> self{&screen};

    GameObject& bar{W::Child(page, "TitleBar")};
    W::PlaceTopStretch(bar, kMargin, kMargin, look.S(24.0F), look.S(104.0F));
    engine::Button& back{look.IconButton(bar, "sdkBackButton", kBackPicture)};
    DevicesLook::Pin(back.gameObject(), 0.0F, 0.5F, look.S(88.0F), look.S(88.0F));
    // Goes back to the devices scene of the same profile. `phone` is captured by value because the
    // local is gone when the button is clicked.
    back.onClick.AddPersistentListener(
        [phone] { engine::SceneManager::LoadScene(phone ? DevicesScreen::PhoneName : DevicesScreen::Name); });
    GameObject& title{W::Child(bar, "Title")};
    DevicesLook::Anchor(title, 0.0F, 0.0F, 1.0F, 1.0F, look.S(120.0F), 0.0F);
    look.Label(title, "UI_SdkTitle", 40, W::Ink, engine::TextAnchor::MiddleLeft, true);

    const float split{phone ? 0.6F : 0.56F};
    GameObject& column{W::Child(page, "Controls")};
    DevicesLook::Anchor(column, 0.0F, 0.0F, split, 1.0F, kMargin, look.S(24.0F), look.S(170.0F), kMargin);
    GameObject& modelCaption{W::Child(column, "ModelCaption")};
    W::PlaceTopStretch(modelCaption, 0.0F, 0.0F, 0.0F, look.S(44.0F));
    look.Label(modelCaption, "UI_SdkModel", 24, W::Muted);
    GameObject& sampleCaption{W::Child(column, "SampleCaption")};
    W::PlaceTopStretch(sampleCaption, 0.0F, 0.0F, look.S(150.0F), look.S(44.0F));
    look.Label(sampleCaption, "UI_SdkSamples", 24, W::Muted);
    // The lists are built after everything else of the column, so an open list draws over what lies below it.
    GameObject& lists{W::Child(page, "Lists")};
    // These are the same anchors and insets as for Controls. Dropdown uses one `top` for the face
    // in one parent and the list in the other, so change both places together.
    DevicesLook::Anchor(lists, 0.0F, 0.0F, split, 1.0F, kMargin, look.S(24.0F), look.S(170.0F), kMargin);
    // Samples comes before Models so that an open model list draws over the sample list. By the
    // numbers given to look.S, the model list runs from 140 to 396 and the sample list begins at
    // 290.
    GameObject& sampleLists{W::Child(lists, "Samples")};
    sampleLists.GetComponent<RectTransform>()->StretchToParent();
    GameObject& modelLists{W::Child(lists, "Models")};
    modelLists.GetComponent<RectTransform>()->StretchToParent();
    engine::Dropdown& models{Dropdown(column, modelLists, "attentionModelMenu", look.S(48.0F), look.S(88.0F), 4, look)};
    engine::Dropdown& samples{Dropdown(column, sampleLists, "eegSampleMenu", look.S(198.0F), look.S(88.0F), 5, look)};
    models.onValueChanged.AddPersistentListener([self](int option) {
        if (MobileSDKTesting* s = self.get()) {
            s->HandleAttentionDropdown(option);
        }
    });
    engine::Button& send{look.TextButton(column, "sendEEGButton", "UI_SdkSendEEG", true)};
    W::PlaceTopStretch(send.gameObject(), 0.0F, 0.0F, look.S(330.0F), look.S(104.0F));
    send.onClick.AddPersistentListener([self] {
        if (MobileSDKTesting* s = self.get()) {
            s->SendEEGSampleData();
        }
    });
    GameObject& outputCaption{W::Child(column, "OutputCaption")};
    W::PlaceTopStretch(outputCaption, 0.0F, 0.0F, look.S(470.0F), look.S(44.0F));
    look.Label(outputCaption, "UI_SdkOutput", 24, W::Muted);
    GameObject& output{W::Child(column, "outputLine")};
    W::PlaceTopStretch(output, 0.0F, 0.0F, look.S(518.0F), look.S(150.0F));
    engine::Text& outputText{look.Plain(output, 22, W::Ink, engine::TextAnchor::UpperLeft)};
    outputText.SetText("-");

    screen.SendEEGButton = &send;
    screen.DOut = &outputText;
    screen.AttentionModelMenu = &models;
    screen.EEGSampleMenu = &samples;
    // The files are read here, on the calling thread, so the time Build takes grows with the size
    // of the samples.
    screen.attentionModels = Models();
    screen.EEG = Samples();
    Magene(page, magene, split, look);
    page.SetAsLastSibling();
    // Magene has just added its card behind Lists in the sibling order. Moving Lists to the end
    // again keeps an open list above everything else on the page.
    lists.SetAsLastSibling();
}
