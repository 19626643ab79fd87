/*
 * Drives the gallery scene in a headless host and judges it from outside: commands go in as JSON
 * through the driver, answers come back through an output callback, and pixel tests read the
 * composed frame as an image. The fixture starts a host on the tablet profile before a test, and a
 * test may call Open again for another device or to watch a second start. Send runs frames until
 * the driver is idle, so a command is finished before its answer is read. The glyph test paints
 * texts straight into images of its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtPainterRenderer.h"
#include "platform/qt/QtRenderServices.h"
#include "scenes/GalleryScene.h"
#include "scenes/GalleryWave.h"
#include "scenes/SceneRegistry.h"
#include "tests/platform/QtTestApp.h"

namespace {

using nlohmann::json;

// The gallery in the headless host, operated through the driver in-process.
class GallerySceneTest : public ::testing::Test {
protected:
    // The folder name joins the test's name and the process id, so tests running in parallel
    // processes do not share data. Removing it first clears what an earlier process with the same
    // id may have left.
    void SetUp() override {
        platform::testing::QtTestApp();
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("kelvara-gallery-" + std::string{::testing::UnitTest::GetInstance()->current_test_info()->name()} +
                    "-" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir_);
        Open(platform::DeviceProfile::Tablet());
    }
    // The host goes first, so that nothing of it is still running when its data directory is
    // deleted.
    void TearDown() override {
        host_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    // May be called again within a test: the old host is destroyed before the new one is set up,
    // so two never exist side by side. ASSERT_TRUE needs a function that returns void, and when it
    // fails it leaves only this function; called from SetUp, it also keeps the test body from
    // running.
    void Open(const platform::DeviceProfile& device) {
        host_.reset();
        platform::HostCore::Setup setup;
        setup.options.device = device;
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.scene = GalleryScene::Name;
        setup.options.dataDir = dataDir_;
        setup.makeGraphics = platform::QtRenderServices::Make;
        setup.registerScenes = [] { RegisterAllScenes(); };
        setup.defaultScene = SceneRegistry::StartScene();
        // The callback writes into the fixture, so the host that holds it must not outlive
        // answers_.
        setup.driverOutput = [this](const std::string& line) { answers_.push_back(json::parse(line)); };
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
        host_->RunFrame();
    }

    // Frames are run here by hand, as nothing else moves the host on while a command is pending.
    // The last line received counts as the answer, which relies on the driver having written one
    // by the time it is idle. It is returned by value, because a later answer may make the vector
    // move its elements.
    json Send(const json& command) {
        host_->core().driver().Submit(command.dump());
        while (host_->core().driver().Busy()) {
            host_->RunFrame();
        }
        return answers_.back();
    }
    // The rectangle is in pixels of the frame with y growing downwards, which is why the tests can
    // use it directly as indices into Frame(). EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    engine::Rect RectOf(const std::string& path) {
        const json state = Send(json{{"cmd", "state"}, {"path", path}});
        EXPECT_TRUE(state["ok"].get<bool>()) << state.dump();
        const json& r{state["rect"]};
        return engine::Rect{r["x"].get<float>(), r["y"].get<float>(), r["width"].get<float>(),
                            r["height"].get<float>()};
    }
    // Renders what the host composed last and runs no frame, so the picture belongs to the moment
    // of the latest command. RGB32 has a fixed opaque alpha, so two pixels compare equal exactly
    // when their colours do.
    QImage Frame() {
        return platform::QtRenderServices::Of(host_->core())
            .RenderFrame(host_->core().ComposedFrame())
            .convertToFormat(QImage::Format_RGB32);
    }

    std::filesystem::path dataDir_;
    std::vector<json> answers_;
    // Declared last and so destroyed first, while the answers its callback refers to still exist.
    std::unique_ptr<platform::HeadlessHost> host_;
};

// An object can be named with or without a leading slash or the scene's name, and the answer gives
// the path without either. The scene's name alone is refused, since it stands for no object.
TEST_F(GallerySceneTest, PathsStartAtTheSceneRoot) {
    static const struct {
        const char* path;
        const char* found;  // the answer's path, or nullptr for the error
    } cases[]{
        {"Canvas", "Canvas"}, {"/Canvas/Title", "Canvas/Title"}, {"gallery/Canvas/Title", "Canvas/Title"},
        {"Title", nullptr},  // a name below the root is no path
        {"Label", nullptr},   {"Canvas/Label", nullptr},         {"gallery", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const json state = Send(json{{"cmd", "state"}, {"path", c.path}});
        if (c.found != nullptr) {
            EXPECT_EQ(state["path"], c.found) << state.dump();
        } else {
            // The whole object is compared, so an additional key in the error answer fails the
            // test as well.
            EXPECT_EQ(state, (json{{"ok", false}, {"error", std::string{"no object at path "} + c.path}}));
        }
    }
}

TEST_F(GallerySceneTest, ButtonsAndTogglesReactToTaps) {
    const std::string count{"Canvas/Controls/Buttons/CountButton"};
    EXPECT_EQ(Send(json{{"cmd", "state"}, {"path", count}})["text"], "Taps: 0");
    for (int i = 0; i < 2; ++i) {
        const json tap = Send(json{{"cmd", "tap"}, {"path", count}});
        // The hit is reported with the scene's name in front, unlike the path in a state answer.
        EXPECT_EQ(tap["hit"], "gallery/" + count);
    }
    EXPECT_EQ(Send(json{{"cmd", "state"}, {"path", count}})["text"], "Taps: 2");
    // Comparing the whole array also demands that no other object shows this text. The find
    // command names the child that carries the text, while the state of the button itself reports
    // the same text.
    EXPECT_EQ(Send(json{{"cmd", "find"}, {"text", "Taps: 2"}})["paths"], json::array({"gallery/" + count + "/Label"}));
    Send(json{{"cmd", "tap"}, {"path", "Canvas/Controls/Buttons/ResetButton"}});
    EXPECT_EQ(Send(json{{"cmd", "state"}, {"path", count}})["text"], "Taps: 0");

    const std::string toggle{"Canvas/Controls/Toggles/ToggleB"};
    EXPECT_EQ(Send(json{{"cmd", "state"}, {"path", toggle}})["isOn"], false);
    Send(json{{"cmd", "tap"}, {"path", toggle}});
    const json on = Send(json{{"cmd", "state"}, {"path", toggle}});
    EXPECT_EQ(on["isOn"], true);
    EXPECT_EQ(on["text"], "On");
}

// The order matters: the first text is typed before anything was tapped and must be dropped, so
// that the field later holds only what came after the tap.
TEST_F(GallerySceneTest, TheInputFieldTakesTypedTextAndTheFadedGroupTakesNoTaps) {
    const std::string field{"Canvas/Controls/NameField"};
    Send(json{{"cmd", "type"}, {"text", "lost"}});
    EXPECT_EQ(Send(json{{"cmd", "state"}, {"path", field}})["text"], "") << "nothing is focused yet";
    Send(json{{"cmd", "tap"}, {"path", field}});
    Send(json{{"cmd", "type"}, {"text", "Ada"}});
    const json typed = Send(json{{"cmd", "state"}, {"path", field}});
    EXPECT_EQ(typed["text"], "Ada");
    EXPECT_EQ(typed["isFocused"], true);

    // Only the two flags are read here: the button is still active, but it cannot be used.
    const json faded = Send(json{{"cmd", "state"}, {"path", "Canvas/Controls/Faded/FadedButton"}});
    EXPECT_EQ(faded["interactable"], false);
    EXPECT_EQ(faded["active"], true);
}

// The radial is compared with the value read back from the slider and not with a number worked out
// from the 200 pixels, so the test does not depend on the length of the track.
TEST_F(GallerySceneTest, TheSliderDrivesTheRadialFill) {
    const json drag = Send(json{{"cmd", "drag"}, {"path", "Canvas/Controls/Slider"}, {"dx", -200}, {"dy", 0}});
    ASSERT_TRUE(drag["ok"].get<bool>()) << drag.dump();
    const float value{Send(json{{"cmd", "state"}, {"path", "Canvas/Controls/Slider"}})["value"].get<float>()};
    EXPECT_LT(value, 0.5F);
    const json radial = Send(json{{"cmd", "state"}, {"path", "Canvas/Controls/Dials/Radial"}});
    EXPECT_FLOAT_EQ(radial["image"]["fillAmount"].get<float>(), value);
    EXPECT_EQ(radial["image"]["fillMethod"], "Radial360");
}

TEST_F(GallerySceneTest, ScrolledListDrawsNothingOutsideItsViewport) {
    Send(json{{"cmd", "drag"}, {"path", "Canvas/ScrollView"}, {"dx", 0}, {"dy", -500}});
    // Gives any motion left over from the drag time to run out, so that the rectangles and the
    // frame below describe the same scroll position.
    Send(json{{"cmd", "advance"}, {"seconds", 1.0}});
    const engine::Rect view{RectOf("Canvas/ScrollView")};
    const engine::Rect viewport{RectOf("Canvas/ScrollView/Viewport")};
    const engine::Rect first{RectOf("Canvas/ScrollView/Viewport/Content/Item1")};
    // Without an item above the viewport there would be nothing to clip, and the colour checks
    // would pass without proving anything.
    ASSERT_LT(first.yMax(), viewport.y) << "the first item has scrolled above the viewport";
    const QImage frame{Frame()};
    // The band between the viewport and the panel's edge keeps the panel's
    // colour above and below, though items lie behind it.
    const QRgb panel{frame.pixel(static_cast<int>(view.x) + 30, static_cast<int>(view.y) + 6)};
    // The reference colour comes from the frame itself, so the panel may be recoloured without a
    // change here. With a viewport from y 100 to 500 the two close rows are 98 and 501, which
    // leaves a little room for an edge that falls between pixels.
    for (int x = static_cast<int>(viewport.x) + 20; x < static_cast<int>(viewport.xMax()) - 20; ++x) {
        for (const int y : {static_cast<int>(view.y) + 6, static_cast<int>(viewport.y) - 2,
                            static_cast<int>(viewport.yMax()) + 1, static_cast<int>(view.yMax()) - 6}) {
            ASSERT_EQ(frame.pixel(x, y), panel) << x << "," << y;
        }
    }
    // Inside, items are drawn.
    bool itemInside{false};
    // Searches the middle column and stops at the first pixel that is not the panel's. An empty
    // list would satisfy the loop above, but not this one.
    for (int y = static_cast<int>(viewport.y); y < static_cast<int>(viewport.yMax()) && !itemInside; ++y) {
        itemInside = frame.pixel(static_cast<int>(viewport.center().x), y) != panel;
    }
    EXPECT_TRUE(itemInside);
}

TEST_F(GallerySceneTest, TheMovingLineCrossesThePixelsOfItsWave) {
    const engine::Rect wave{RectOf("Canvas/Graph/Wave")};
    // The time has to be read after RectOf, whose command may run frames, and before Frame, which
    // runs none. Only then do the expected wave and the picture share one moment.
    const float t{engine::Time::time() * GalleryWave{}.speed};
    const QImage frame{Frame()};
    const QColor accent{64, 170, 255};
    int checked{0};
    // Nine points inside the graph, leaving out both ends. For a width of 400 the point i = 5 lies
    // 200 pixels from the left, and a wave value of 0.25 in a height of 200 lies 50 pixels above
    // the bottom.
    for (int i = 1; i < 10; ++i) {
        const float u{static_cast<float>(i) / 10.0F};
        const int x{static_cast<int>(wave.x + u * wave.width)};
        const float y{wave.yMax() - GalleryWave::WaveAt(u, t) * wave.height};
        // The 3-pixel line covers the wave's row; 8 pixels away is the mesh
        // or the panel, never the line's colour.
        const QColor on{frame.pixel(x, static_cast<int>(y))};
        // The three channel differences are added before comparing: (74, 180, 245) is 30 away from
        // the accent and passes. This allows for a line pixel that is slightly blended with its
        // surroundings.
        EXPECT_LT(std::abs(on.red() - accent.red()) + std::abs(on.green() - accent.green()) +
                      std::abs(on.blue() - accent.blue()),
                  60)
            << "at " << x << "," << y;
        const QColor above{frame.pixel(x, static_cast<int>(y) - 8)};
        EXPECT_NE(above.rgb(), accent.rgb());
        ++checked;
    }
    EXPECT_EQ(checked, 9);
}

TEST_F(GallerySceneTest, TheAnimatorTurnsTheBusyRingAboutItsCentre) {
    const engine::Rect ring{RectOf("Canvas/Spinner")};
    const int cx{static_cast<int>(ring.center().x)};
    const int cy{static_cast<int>(ring.center().y)};
    // The distance scales with the ring: at a width of 128 the probes lie 52 pixels from the
    // centre.
    const int radius{static_cast<int>(ring.width * 52.0F / 128.0F)};
    // Renders a new frame on each call, so the same probe shows the new state after time has been
    // advanced. The colour must match exactly.
    const auto accentAt = [&](int x, int y) { return QColor{Frame().pixel(x, y)} == QColor(64, 170, 255); };
    // The arc starts at the top and runs clockwise over the right-hand side.
    EXPECT_TRUE(accentAt(cx + radius, cy));
    // The opposite side has to be checked too, since a ring coloured all round would satisfy the
    // other probe alone.
    EXPECT_FALSE(accentAt(cx - radius, cy));

    Send(json{{"cmd", "advance"}, {"seconds", GalleryScene::SpinSeconds / 2.0F}});
    EXPECT_FALSE(accentAt(cx + radius, cy)) << "half a turn later the arc is on the left";
    EXPECT_TRUE(accentAt(cx - radius, cy));
}

TEST_F(GallerySceneTest, EveryLanguageLineDrawsItsGlyphsNotMissingGlyphBoxes) {
    // The caches and the renderer build on one another in this order, and as locals they are
    // destroyed in reverse.
    platform::FontBook fonts;
    platform::TextLayoutCache layouts{fonts};
    platform::PictureCache pictures{dataDir_};
    platform::QtPainterRenderer renderer{layouts, pictures};
    // Draws one unwrapped line in white on black, so that brightness alone tells text from
    // background. The target is set on every call because each call draws into an image of its
    // own.
    const auto paint = [&](std::string_view text, std::string_view fontKey) {
        QImage image{900, 60, QImage::Format_ARGB32_Premultiplied};
        engine::DrawList list;
        list.Reset(900, 60, engine::Color::black);
        engine::TextStyle style;
        style.fontKey = fontKey;
        style.pixelSize = 30.0F;
        style.color = engine::Color::white;
        style.wrap = false;
        list.AddText(engine::Rect{0, 0, 900, 60}, text, style);
        renderer.SetTarget(&image);
        renderer.Render(list);
        return image;
    };
    // Counts the pixels brighter than a grey of 96, which leaves out the faint rims of smoothed
    // glyphs.
    const auto ink = [](const QImage& image) {
        int lit{0};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                lit += qGray(image.pixel(x, y)) > 96 ? 1 : 0;
            }
        }
        return lit;
    };
    for (const auto& line : GalleryScene::Languages()) {
        SCOPED_TRACE(std::string{line.code});
        const auto& layout = layouts.Get(platform::TextLayoutKey{line.text, line.fontKey, 30.0F});
        EXPECT_EQ(layout.missingGlyphs, 0);
        // The same number of characters that no font has: the font's
        // missing-glyph boxes. The line must look nothing like them.
        std::string missing;
        for (std::size_t i = 0; i < 12; ++i) {
            missing += "\xF4\x8F\xBF\xBD";  // U+10FFFD, a private-use code point
        }
        EXPECT_GT(layouts.Get(platform::TextLayoutKey{missing, line.fontKey, 30.0F}).missingGlyphs, 0);
        const QImage shown{paint(line.text, line.fontKey)};
        const QImage boxes{paint(missing, line.fontKey)};
        EXPECT_GT(ink(shown), 400) << "the line draws something";
        int differing{0};
        // Compares lit against unlit in the first 400 columns, where the text begins. More than
        // 300 of these 24000 pixels must disagree.
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < 400; ++x) {
                differing += (qGray(shown.pixel(x, y)) > 96) != (qGray(boxes.pixel(x, y)) > 96) ? 1 : 0;
            }
        }
        EXPECT_GT(differing, 300);
    }
    // The Han characters of Simplified and Traditional Chinese and Japanese
    // come from the face of their language.
    const auto familyOf = [&](std::string_view text, std::string_view key) {
        // Asks for the font that was really used in the first run of the first line, not the one
        // requested. If the layout is empty, at() throws and the test fails.
        const auto& l = layouts.Get(platform::TextLayoutKey{text, key, 30.0F});
        return l.lines.at(0).runs.at(0).rawFont().familyName().toStdString();
    };
    EXPECT_EQ(familyOf("头", "cjk-sc"), "Noto Sans CJK SC");
    EXPECT_EQ(familyOf("頭", "cjk-tc"), "Noto Sans CJK TC");
    EXPECT_EQ(familyOf("接続", "cjk-jp"), "Noto Sans CJK JP");
    EXPECT_EQ(familyOf("신호", "cjk-kr"), "Noto Sans CJK KR");
    EXPECT_EQ(familyOf("สัญญาณ", "thai"), "Noto Sans Thai");
}

TEST_F(GallerySceneTest, TheMissingPictureIsLoggedOnceAndTheAppGoesOn) {
    // The capture must exist before the second Open, because the host started by SetUp has already
    // had its chance to log the missing picture. A count of one after five more frames shows that
    // the failure is not reported again with every drawing.
    engine::ScopedLogCapture log;
    Open(platform::DeviceProfile::Tablet());
    Send(json{{"cmd", "frames"}, {"count", 5}});
    EXPECT_EQ(log.Count("Picture not found: gallery/missing.svg"), 1);
    const engine::Rect frameRect{RectOf("Canvas/Controls/Pictures/MissingPicture")};
    const QImage frame{Frame()};
    const QRgb edge{frame.pixel(static_cast<int>(frameRect.x), static_cast<int>(frameRect.center().y))};
    const QRgb inside{frame.pixel(static_cast<int>(frameRect.center().x), static_cast<int>(frameRect.center().y))};
    EXPECT_NE(edge, inside) << "an empty frame: an outline around nothing";
    EXPECT_EQ(inside, frame.pixel(static_cast<int>(frameRect.xMax()) + 40, static_cast<int>(frameRect.center().y)))
        << "the inside shows the background, as beside the frame";
}

TEST_F(GallerySceneTest, ThePhoneProfileDrawsTheSameScreenAtItsResolution) {
    Open(platform::DeviceProfile::Phone());
    const QImage frame{Frame()};
    EXPECT_EQ(frame.width(), 2400);
    EXPECT_EQ(frame.height(), 1080);
    const engine::Rect count{RectOf("Canvas/Controls/Buttons/CountButton")};
    // 80 units on a canvas 1200 high become 80 * 1080 / 1200 = 72 pixels on this screen.
    EXPECT_NEAR(count.height, 80.0F * 1080.0F / 1200.0F, 0.5F) << "the canvas matches the height";
    // A tap by path must still land on the button at this other scale.
    Send(json{{"cmd", "tap"}, {"path", "Canvas/Controls/Buttons/CountButton"}});
    EXPECT_EQ(Send(json{{"cmd", "state"}, {"path", "Canvas/Controls/Buttons/CountButton"}})["text"], "Taps: 1");
}

}  // namespace
