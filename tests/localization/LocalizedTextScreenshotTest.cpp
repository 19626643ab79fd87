/*
 * Renders a real pop-up text in each listed language and checks that its glyphs come from the
 * expected font. The fixture starts a headless host whose only scene is built by Build(): a text
 * handler plus one text on a panel. For each language the test sets the handler, puts the message
 * and font on that text, and takes a screenshot. It then lays out the same message separately to
 * inspect fonts and missing glyphs, and compares the picture with one of missing-glyph boxes. The
 * host must have started before the text or the handler can be used.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/Image.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "tests/platform/QtTestApp.h"

namespace {

// Used both to register the builder and to choose the start scene, so the two cannot drift apart.
constexpr const char* kSceneName{"LocalizedTextSample"};
// Shared by the text on screen and the separate layout, which has to use the same size to describe
// the same drawing.
constexpr int kFontSize{40};

// One pop-up-sized text on a white panel, in the headless host, with the app's text handler and its shipped
// tables.
class LocalizedTextScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::QtTestApp();
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Ids are reused, so anything left under this name is removed first.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("kelvara-localized-text-screenshots-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        platform::HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.scene = kSceneName;
        setup.options.dataDir = dataDir_;
        setup.makeGraphics = platform::QtRenderServices::Make;
        // The builder is handed over as a callback, so the host decides when to register it. Both
        // lambdas capture this, and the fixture outlives the host because TearDown resets it.
        setup.registerScenes = [this] {
            engine::SceneManager::RegisterBuilder(kSceneName, [this](engine::Scene&) { Build(); });
        };
        setup.defaultScene = kSceneName;
        setup.driverOutput = [](const std::string&) {};
        // The setup is moved into the host, so any further option has to be set above this line.
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
        host_->RunFrame();
    }
    void TearDown() override {
        // The host goes first, while its data folder still exists and the language provider is
        // still set; only then are those two undone.
        host_.reset();
        SystemLanguage::SetProvider({});
        std::filesystem::remove_all(dataDir_);
    }

    // Starts with an empty message, since the test sets the text and font for each language. The
    // margin of 40 on each side keeps the text 80 narrower and 80 lower than its panel.
    void Build() {
        engine::GameObject* systems{engine::GameObject::Create("Systems")};
        AddTextHandler(*systems);
        engine::Canvas& canvas{engine::GuiFactory::CreateCanvas("Canvas")};
        engine::Image& panel{engine::GuiFactory::CreateImage(canvas.gameObject(), "Panel")};
        panel.gameObject().GetComponent<engine::RectTransform>()->sizeDelta = engine::Vector2{1000.0F, 420.0F};
        engine::Text& text{engine::GuiFactory::CreateText(panel.gameObject(), "Message", "", kFontSize)};
        text.gameObject().GetComponent<engine::RectTransform>()->StretchToParent(40.0F, 40.0F, 40.0F, 40.0F);
        text.alignment = engine::TextAnchor::MiddleCenter;
        // A weak reference, because the scene owns the text; the test checks that it is still
        // alive before using it.
        text_ = &text;
    }

    // The text's pixels in a screenshot saved and read back.
    QImage Shot(const std::string& name) {
        // Frames are run here, so a caller only has to change the text and then call this to get
        // the new picture.
        host_->RunFrame();
        host_->RunFrame();
        const std::filesystem::path file{dataDir_ / (name + ".png")};
        const auto saved = host_->core().SaveScreenshot(file);
        // The error is read only when saving failed, as a successful result has none to give.
        EXPECT_TRUE(saved) << (saved ? std::string{} : saved.error());
        const QImage image{QString::fromStdString(file.string())};
        EXPECT_FALSE(image.isNull());
        // The crop follows the text's own rectangle, so the rest of the screen adds nothing to the
        // counts. Coordinates lose their fractions in the casts, which is the same for each
        // picture as long as the rectangle stays put.
        const engine::Rect r{text_->gameObject().GetComponent<engine::RectTransform>()->ScreenRect()};
        return image
            .copy(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height))
            .convertToFormat(QImage::Format_RGB32);
    }
    // Counts pixels darker than mid-grey. On a smoothed edge a grey of 100 counts and one of 180
    // does not, so faint fringes are ignored.
    static int Ink(const QImage& image) {
        int dark{0};
        for (int y{0}; y < image.height(); ++y) {
            for (int x{0}; x < image.width(); ++x) {
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            }
        }
        return dark;
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<platform::HeadlessHost> host_;
    engine::WeakRef<engine::Text> text_;
};

// Goes through all languages in one host, changing only the handler's language, the font and the
// text between pictures.
TEST_F(LocalizedTextScreenshotTest, EveryLanguageDrawsItsPopupTextInItsOwnFont) {
    TextHandler* handler{TextHandler::instance()};
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(text_);
    // Chinese, Japanese and Korean have separate rows with separate faces, because shared Han
    // characters are drawn differently by region; a glyph being present does not prove it is the
    // right one.
    static const struct {
        Language language;
        const char* face;  // a face the text must use; empty: the Latin one
    } cases[] = {
        {Language::EN, "Noto Sans"},        {Language::CN, "Noto Sans CJK SC"},    {Language::JP, "Noto Sans CJK JP"},
        {Language::KR, "Noto Sans CJK KR"}, {Language::ZH_TW, "Noto Sans CJK TC"}, {Language::TH, "Noto Sans Thai"},
        {Language::DE, "Noto Sans"},        {Language::HU, "Noto Sans"},           {Language::ES, "Noto Sans"},
        {Language::TR, "Noto Sans"},        {Language::PL, "Noto Sans"},           {Language::ID, "Noto Sans"},
        {Language::MY, "Noto Sans"},        {Language::VN, "Noto Sans"},
    };
    platform::TextLayoutCache& layouts{platform::QtRenderServices::Of(host_->core()).layouts()};
    // As many characters that no font has as the texts have: the missing-glyph boxes to tell them from.
    std::string boxes;
    for (int i{0}; i < 40; ++i) {
        boxes += "\xF4\x8F\xBF\xBD";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.language));
        handler->SetLanguage(c.language);
        const std::string message{handler->GetLocalizedText("Popup_DeviceCheck")};
        // Getting the key back would mean no text was found, and the picture would then prove
        // nothing about the language.
        ASSERT_NE(message, "Popup_DeviceCheck");
        const std::string font{handler->GetFontFor(c.language)};
        text_->SetFont(font);
        text_->SetText(message);
        const QImage shown{Shot("popup-" + ToString(c.language))};

        // Built from the same message, font and size as the drawn text. It tells which font each
        // run ended up with, something the pixels alone cannot show.
        const platform::TextLayout layout{platform::TextLayoutCache::Build(
            layouts.fonts(), platform::TextLayoutKey{message, font, static_cast<float>(kFontSize)})};
        EXPECT_FALSE(layout.fontMissing);
        EXPECT_EQ(layout.missingGlyphs, 0);
        bool usesFace{false};
        for (const auto& line : layout.lines) {
            for (const auto& run : line.runs) {
                // One run in the expected face is enough, since a message may also hold characters
                // that are drawn from another font.
                usesFace = usesFace || run.rawFont().familyName().toStdString() == c.face;
            }
        }
        EXPECT_TRUE(usesFace) << "drawn in " << c.face;

        // Keeps the font and the rectangle and changes only the characters, so the two pictures
        // can be compared pixel by pixel.
        text_->SetText(boxes);
        const QImage missing{Shot("boxes-" + ToString(c.language))};
        // Rules out an empty or nearly empty picture, which would also differ from the boxes below
        // and so pass that check.
        EXPECT_GT(Ink(shown), 1500) << "the text draws its glyphs";
        int differing{0};
        for (int y{0}; y < shown.height(); ++y) {
            for (int x{0}; x < shown.width(); ++x) {
                // Counts a pixel when exactly one of the two pictures is dark there. Greys of 40
                // and 200 count as one difference, while 40 and 90 count as none, so slight
                // shading does not add up.
                differing += (qGray(shown.pixel(x, y)) < 128) != (qGray(missing.pixel(x, y)) < 128) ? 1 : 0;
            }
        }
        EXPECT_GT(differing, 1000) << "and looks nothing like missing-glyph boxes";
    }
}

}  // namespace
