#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameHook.h"
#include "engine/gui/EventSystem.h"
#include "engine/gui/InputQueue.h"
#include "engine/gui/InputState.h"
#include "engine/gui/RenderLayers.h"
#include "engine/render/Affine2D.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListDiff.h"

namespace engine {

class Canvas;
class Engine;
class PictureCatalog;
class RectTransform;
class Renderer;
class TextInkBounds;
class TextMeasurer;

// The GUI of one Engine: its canvases, the frame's draw list, input and the
// host's services (renderer, text measurer, picture catalog). It hooks into
// the engine's frame: input events (pointer and keys), layout of every canvas,
// and the draw list, which goes to the renderer when one is set.
//
// It also remembers the list the host last painted, so the host can tell an
// unchanged frame (and skip its paint) and which part of the screen changed
// (and paint only that). A host that paints drawList() itself calls
// MarkDrawListPainted() after each paint and InvalidatePaintedDrawList()
// whenever its target no longer shows that paint.
//
// One exists per Engine, made on first use through Current(); a host makes it
// right after the engine to set its services and screen size. Main thread
// only, except the input queue, which the host may fill from any thread.
class GuiSystem {
public:
    explicit GuiSystem(Engine& engine);
    ~GuiSystem();
    GuiSystem(const GuiSystem&) = delete;
    GuiSystem& operator=(const GuiSystem&) = delete;

    // The GUI of the current Engine (made on first call for each Engine).
    static GuiSystem& Current();
    // The GUI of the current Engine if it has one, else nullptr.
    static GuiSystem* TryCurrent();

    // The target's size in device pixels (default 1920 x 1200).
    void SetScreenSize(int widthPixels, int heightPixels);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetClearColor(const Color& color) { clearColor_ = color; }

    // The host's services. Without them a deterministic text measurer and a
    // picture catalog that reads the assets folder serve.
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    void SetTextMeasurer(std::shared_ptr<TextMeasurer> measurer);
    void SetPictureCatalog(std::shared_ptr<PictureCatalog> catalog);
    TextMeasurer& textMeasurer() { return *measurer_; }
    PictureCatalog& pictureCatalog() { return *catalog_; }
    // Bumped when the measurer changes, so elements measure again.
    std::uint64_t measurerVersion() const { return measurerVersion_; }

    InputQueue& inputQueue() { return inputQueue_; }
    InputState& input() { return inputState_; }
    EventSystem& eventSystem() { return eventSystem_; }
    RenderLayers& renderLayers() { return renderLayers_; }
    const RenderLayers& renderLayersConst() const { return renderLayers_; }
    const DrawList& drawList() const { return drawList_; }

    // Whether the latest draw list paints differently from the one last
    // marked painted (always, when none is). Exact: false only when every
    // pixel would come out the same.
    bool DrawListChanged();
    // Where the latest draw list paints differently from the one last
    // marked painted: empty when unchanged, the whole screen when nothing was
    // painted yet or the screen size changed. `text` says where texts put
    // their ink (the renderer's textInk()); without it a changed text
    // damages the whole screen. Valid until the next call.
    const DamageRegion& DrawListDamage(TextInkBounds* text);
    // The host painted the latest draw list (whole or its damage).
    void MarkDrawListPainted();
    // The host's target lost what it showed (new or resized target, painted
    // over): the next damage is the whole screen.
    void InvalidatePaintedDrawList();

    // The frame's phases; the engine calls them through its frame hooks. Tests
    // and benchmarks may call them directly.
    void ProcessInput();
    void RunLayout();
    void BuildDrawList();

    // Root canvases in drawing order (lowest sorting order first). The list is
    // rebuilt by each call, in a buffer reused from call to call.
    const std::vector<Canvas*>& SortedRootCanvases() const;
    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);
    // Which draw pass is the latest (rect transforms remember the one that placed them).
    std::uint64_t drawStamp() const { return drawStamp_; }
    // Canvas space to device pixels for a canvas of this scale.
    Affine2D CanvasToDevice(float scaleFactor) const;

    // A missing picture or font is reported once per name and then drawn as
    // an empty frame of the element's size.
    void ReportMissingPicture(std::string_view assetPath);
    void ReportMissingFont(std::string_view fontKey);

private:
    void InstallHooks(const std::shared_ptr<GuiSystem>& self);
    void PrepareCanvas(Canvas& canvas);
    void DrawNode(RectTransform& rect, const Rect& parentRect, const Affine2D& parentToCanvas, float alpha,
                  const Affine2D& canvasToDevice, float scaleFactor);

    Engine& engine_;
    std::uint64_t engineGeneration_;
    FrameHookId inputHook_{};
    FrameHookId layoutHook_{};
    FrameHookId drawHook_{};

    int screenWidth_{1920};
    int screenHeight_{1200};
    Color clearColor_{Color::black};
    Renderer* renderer_{nullptr};
    std::shared_ptr<TextMeasurer> measurer_;
    std::shared_ptr<PictureCatalog> catalog_;
    std::uint64_t measurerVersion_{1};

    InputQueue inputQueue_;
    std::vector<InputEvent> frameEvents_;
    InputState inputState_;
    EventSystem eventSystem_;
    RenderLayers renderLayers_;

    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> sorted_;
    DrawList drawList_;
    std::uint64_t drawStamp_{0};
    // The list last painted. Marking the latest one painted only sets a
    // flag; the next build swaps the two lists, so no list is copied.
    DrawList painted_;
    bool paintedValid_{false};
    bool latestPainted_{false};
    std::uint64_t changedStamp_{0};
    bool changed_{true};
    DrawListDiff diff_;
    DamageRegion damage_;
    std::set<std::string, std::less<>> missingPictures_;
    std::set<std::string, std::less<>> missingFonts_;
};

}  // namespace engine
