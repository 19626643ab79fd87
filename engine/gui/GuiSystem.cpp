#include "engine/gui/GuiSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/CanvasScaler.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/LayoutKey.h"
#include "engine/gui/LayoutRebuilder.h"
#include "engine/gui/Mask.h"
#include "engine/gui/RectTransform.h"
#include "engine/render/FallbackTextMeasurer.h"
#include "engine/render/FilePictureCatalog.h"
#include "engine/render/Renderer.h"
#include "runtime/Format.h"

namespace engine {

namespace {

// The GUI of the latest engine. An engine's GUI outlives the engine's own
// teardown (canvases unregister while the engine destroys its objects) and is
// replaced when the next engine asks for one.
std::shared_ptr<GuiSystem>& Instance() {
    static std::shared_ptr<GuiSystem> instance;
    return instance;
}

}  // namespace

GuiSystem::GuiSystem(Engine& engine)
    : engine_{engine},
      engineGeneration_{engine.generation()},
      measurer_{std::make_shared<FallbackTextMeasurer>()},
      catalog_{std::make_shared<FilePictureCatalog>(engine.application().assetsPath())},
      eventSystem_{*this} {}

void GuiSystem::InstallHooks(const std::shared_ptr<GuiSystem>& self) {
    // The hooks hold the GUI weakly: when a newer engine's GUI replaces this
    // one while this engine still runs, its frames simply skip the GUI.
    const std::weak_ptr<GuiSystem> weak{self};
    inputHook_ = engine_.AddFrameHook(FrameHook::InputEvents, [weak] {
        if (const auto gui{weak.lock()}) {
            gui->ProcessInput();
        }
    });
    layoutHook_ = engine_.AddFrameHook(FrameHook::Layout, [weak] {
        if (const auto gui{weak.lock()}) {
            gui->RunLayout();
        }
    });
    drawHook_ = engine_.AddFrameHook(FrameHook::Draw, [weak] {
        if (const auto gui{weak.lock()}) {
            gui->BuildDrawList();
            if (gui->renderer_ != nullptr && gui->DrawListChanged()) {
                gui->renderer_->Render(gui->drawList_, gui->DrawListDamage(gui->renderer_->textInk()));
                gui->MarkDrawListPainted();
            }
        }
    });
}

GuiSystem::~GuiSystem() {
    // The hooks belong to the engine; remove them only while it still lives.
    if (const Engine * current{Engine::TryCurrent()};
        current == &engine_ && current->generation() == engineGeneration_) {
        engine_.RemoveFrameHook(inputHook_);
        engine_.RemoveFrameHook(layoutHook_);
        engine_.RemoveFrameHook(drawHook_);
    }
}

GuiSystem* GuiSystem::TryCurrent() {
    const Engine* engine{Engine::TryCurrent()};
    GuiSystem* gui{Instance().get()};
    if (engine == nullptr || gui == nullptr || gui->engineGeneration_ != engine->generation()) {
        return nullptr;
    }
    return gui;
}

GuiSystem& GuiSystem::Current() {
    if (GuiSystem * gui{TryCurrent()}) {
        return *gui;
    }
    Engine& engine{Engine::Current()};
    Instance().reset();
    auto gui{std::make_shared<GuiSystem>(engine)};
    gui->InstallHooks(gui);
    Instance() = std::move(gui);
    return *Instance();
}

void GuiSystem::SetScreenSize(int widthPixels, int heightPixels) {
    screenWidth_ = std::max(widthPixels, 1);
    screenHeight_ = std::max(heightPixels, 1);
}

void GuiSystem::SetTextMeasurer(std::shared_ptr<TextMeasurer> measurer) {
    if (measurer) {
        measurer_ = std::move(measurer);
        ++measurerVersion_;
    }
}

void GuiSystem::SetPictureCatalog(std::shared_ptr<PictureCatalog> catalog) {
    if (catalog) {
        catalog_ = std::move(catalog);
        ++measurerVersion_;
    }
}

void GuiSystem::RegisterCanvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
        canvases_.push_back(&canvas);
    }
}

void GuiSystem::UnregisterCanvas(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

const std::vector<Canvas*>& GuiSystem::SortedRootCanvases() const {
    sorted_.clear();
    for (Canvas* canvas : canvases_) {
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) {
            sorted_.push_back(canvas);
        }
    }
    // Insertion sort: stable, allocation-free, and the list is short.
    for (std::size_t i{1}; i < sorted_.size(); ++i) {
        Canvas* moving{sorted_[i]};
        std::size_t j{i};
        auto before = [](const Canvas* x, const Canvas* y) {
            return x->sortingOrder != y->sortingOrder ? x->sortingOrder < y->sortingOrder
                                                      : x->enableOrder() < y->enableOrder();
        };
        while (j > 0 && before(moving, sorted_[j - 1])) {
            sorted_[j] = sorted_[j - 1];
            --j;
        }
        sorted_[j] = moving;
    }
    return sorted_;
}

Affine2D GuiSystem::CanvasToDevice(float scaleFactor) const {
    return Affine2D{scaleFactor, 0.0F, 0.0F, -scaleFactor, 0.0F, static_cast<float>(screenHeight_)};
}

void GuiSystem::ReportMissingPicture(std::string_view assetPath) {
    if (missingPictures_.find(assetPath) == missingPictures_.end()) {
        missingPictures_.emplace(assetPath);
        Log::Warning(runtime::Format("Picture not found: {0}", std::string{assetPath}));
    }
}

void GuiSystem::ReportMissingFont(std::string_view fontKey) {
    if (missingFonts_.find(fontKey) == missingFonts_.end()) {
        missingFonts_.emplace(fontKey);
        Log::Warning(runtime::Format("Font not found: {0}", std::string{fontKey}));
    }
}

void GuiSystem::ProcessInput() {
    inputState_.BeginFrame();
    inputQueue_.TakeAll(frameEvents_);
    for (const InputEvent& event : frameEvents_) {
        inputState_.Apply(event, static_cast<float>(screenHeight_));
        eventSystem_.Process(event);
    }
}

void GuiSystem::PrepareCanvas(Canvas& canvas) {
    const float width{static_cast<float>(screenWidth_)};
    const float height{static_cast<float>(screenHeight_)};
    const auto* scaler{canvas.gameObject().GetComponent<CanvasScaler>()};
    canvas.SetScaleFactor(scaler != nullptr && scaler->isActiveAndEnabled() ? scaler->ComputeScaleFactor(width, height)
                                                                            : 1.0F);
    canvas.SetPixelSize(width, height);
    // The root canvas spans the screen: pivot in the middle, placed so that
    // canvas space has its origin at the bottom-left of the screen.
    RectTransform& rect{canvas.rectTransform()};
    const Vector2 size{width / canvas.scaleFactor(), height / canvas.scaleFactor()};
    rect.anchorMin = Vector2::zero();
    rect.anchorMax = Vector2::zero();
    rect.pivot = Vector2{0.5F, 0.5F};
    rect.sizeDelta = size;
    rect.anchoredPosition = size * 0.5F;
    rect.localScale = Vector3::one();
    rect.localEulerAngles = Vector3::zero();
}

void GuiSystem::RunLayout() {
    for (Canvas* canvas : SortedRootCanvases()) {
        PrepareCanvas(*canvas);
        RectTransform& root{canvas->rectTransform()};
        // Rect transforms and layout settings are plain fields that anyone may write, so a tree's changes are
        // found by its key rather than flagged. A tree is laid out again until a layout leaves its key as it
        // was (a pass may need the sizes an earlier pass set), and then only when the key changes.
        LayoutKey before;
        before.Add(measurerVersion_);
        LayoutRebuilder::AddTreeInputs(root, before);
        Canvas::LayoutRecord& record{canvas->layoutRecord()};
        if (record.settled && !before.unknown() && before.value() == record.key) {
            continue;
        }
        LayoutRebuilder::ForceRebuildLayoutImmediate(root);
        if (before.unknown()) {
            record.settled = false;
            continue;
        }
        LayoutKey after;
        after.Add(measurerVersion_);
        LayoutRebuilder::AddTreeInputs(root, after);
        record.settled = after.SameAs(before);
        record.key = after.value();
    }
}

bool GuiSystem::DrawListChanged() {
    if (latestPainted_) {
        return false;
    }
    if (!paintedValid_) {
        return true;
    }
    if (changedStamp_ != drawStamp_) {
        changedStamp_ = drawStamp_;
        changed_ = !DrawListDiff::SameDrawing(painted_, drawList_);
    }
    return changed_;
}

const DamageRegion& GuiSystem::DrawListDamage(TextInkBounds* text) {
    if (latestPainted_) {
        damage_.Reset(drawList_.width(), drawList_.height());
    } else if (!paintedValid_) {
        damage_.Reset(drawList_.width(), drawList_.height());
        damage_.AddAll();
    } else {
        diff_.Compare(painted_, drawList_, text, damage_);
    }
    return damage_;
}

void GuiSystem::MarkDrawListPainted() { latestPainted_ = true; }

void GuiSystem::InvalidatePaintedDrawList() {
    latestPainted_ = false;
    paintedValid_ = false;
}

void GuiSystem::BuildDrawList() {
    if (latestPainted_) {
        // The list on screen becomes the reference; its buffers, and those of
        // the older list, are kept for the build.
        std::swap(drawList_, painted_);
        paintedValid_ = true;
        latestPainted_ = false;
    }
    ++drawStamp_;
    drawList_.Reset(screenWidth_, screenHeight_, clearColor_);
    for (Canvas* canvas : SortedRootCanvases()) {
        if (canvas->pixelWidth() != static_cast<float>(screenWidth_) ||
            canvas->pixelHeight() != static_cast<float>(screenHeight_)) {
            // A canvas enabled after this frame's layout: place it before drawing.
            PrepareCanvas(*canvas);
        }
        const float scale{canvas->scaleFactor()};
        DrawNode(canvas->rectTransform(), Rect{}, Affine2D::Identity(), 1.0F, CanvasToDevice(scale), scale);
    }
}

void GuiSystem::DrawNode(RectTransform& rect, const Rect& parentRect, const Affine2D& parentToCanvas, float alpha,
                         const Affine2D& canvasToDevice, float scaleFactor) {
    GameObject& object{rect.gameObject()};
    if (!object.activeInHierarchy()) {
        return;
    }
    const Rect own{rect.RectIn(parentRect)};
    const Affine2D localToCanvas{parentToCanvas * rect.LocalToParentIn(parentRect)};
    rect.SetDrawn(own, localToCanvas, drawStamp_);
    if (localToCanvas.Determinant() == 0.0F) {
        // Scaled to nothing (a panel shrunk away): neither it nor its children show.
        return;
    }

    const RectTransform::Companions& companions{rect.companions()};
    if (companions.canvasGroup != nullptr && companions.canvasGroup->isActiveAndEnabled()) {
        const CanvasGroup& group{*companions.canvasGroup};
        alpha = (group.ignoreParentGroups ? 1.0F : alpha) * group.alpha;
    }
    const bool visibleLayer{renderLayers_.IsVisible(object.layer())};
    const Mask* mask{companions.mask != nullptr && companions.mask->isActiveAndEnabled() ? companions.mask : nullptr};
    Graphic* graphic{companions.graphic};
    if (graphic != nullptr && graphic->isActiveAndEnabled() && visibleLayer && alpha > 0.0F &&
        (mask == nullptr || mask->showMaskGraphic)) {
        const Affine2D localToDevice{canvasToDevice * localToCanvas};
        // Graphics held inside their rectangle and wholly outside the clip
        // (rows of a long list scrolled away) cost nothing.
        const bool clippedAway{graphic->boundedByRect() && drawList_.hasClip() &&
                               !drawList_.currentClip().Overlaps(localToDevice.MapBounds(own))};
        if (!clippedAway) {
            GraphicDrawContext context{drawList_, *this, own, localToDevice, alpha, scaleFactor};
            graphic->Populate(context);
        }
    }
    if (mask != nullptr) {
        drawList_.PushClipRect((canvasToDevice * localToCanvas).MapBounds(own));
    }
    for (RectTransform* child : companions.children) {
        DrawNode(*child, own, localToCanvas, alpha, canvasToDevice, scaleFactor);
    }
    if (mask != nullptr) {
        drawList_.PopClipRect();
    }
}

}  // namespace engine
