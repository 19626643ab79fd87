// The dashboard's three curve panels (raw EEG, frequency bands, mental state) as the dashboard's grid builds them at
// 1920 x 1200, fed by the manager on the main thread, with the heap allocations each step makes once warm (goal:
// none). The plugin thread's half of a block (the link's conversion and the copy into the manager's mailbox) is
// bench_manager_block's BM_RawBlockPluginToMainThread.
//
// BM_BlockToTraces: one second of EEG arriving on the main thread: the filtered block stored in the manager's buffer
// and drawn into the four traces' points (the raw panel), the raw block's event (the band panel's shown channel, the
// mental-state curves).
//
// BM_PanelsFrame: one frame of the three panels while they stream: the traces scrolling at 250 points a second, the
// band panel's next channel, layout and the frame's draw list. A block arrives every 45th frame, as at 45 fps.
//
// BM_DrawListOnly: the draw list of the three panels built on its own, nothing moving.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "bench/MallocCounter.h"
#include "display/FrequencyBandPanel.h"
#include "display/MentalStatePanel.h"
#include "display/RawEEGPanel2.h"
#include "engine/core/BuildScope.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/VirtualClock.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/RectTransform.h"
#include "engine/render/PictureCatalog.h"
#include "link/Float2DArray.h"
#include "manager/HBX_Manager.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/common/PlatformServices.h"
#include "scenes/DashboardPanels.h"

namespace {

// Every picture exists and is 64 x 64, so no file is read while measuring.
class SquarePictures final : public engine::PictureCatalog {
public:
    std::optional<engine::Vector2> PictureSize(std::string_view) override { return engine::Vector2{64.0F, 64.0F}; }
};

class PanelsWorld {
public:
    PanelsWorld() {
        engine::Log::SetStderrEnabled(false);
        engine::EngineOptions options;
        options.clock = std::make_shared<engine::VirtualClock>(1.0 / 45.0);
        options.persistentDataPath = std::filesystem::temp_directory_path() / "kelvara-bench-panels";
        engine_ = std::make_unique<engine::Engine>(options);
        engine::GuiSystem& gui{engine::GuiSystem::Current()};
        gui.SetScreenSize(1920, 1200);
        gui.SetPictureCatalog(std::make_shared<SquarePictures>());
        manager_ = engine::GameObject::Create("HBX_Manager")->AddComponent<HBX_Manager>();
        {
            const engine::BuildScope build;
            engine::Canvas& canvas{engine::GuiFactory::CreateCanvas("Canvas")};
            const DashboardPanels::Options look;
            raw_ = &DashboardPanels::BuildRawEEGPanel(Cell(canvas.gameObject(), "EEGPanel", 0, 0), look);
            bands_ =
                &DashboardPanels::BuildFrequencyBandPanel(Cell(canvas.gameObject(), "FrequencyBandPanel", 1, 0), look);
            mental_ =
                &DashboardPanels::BuildMentalStatePanel(Cell(canvas.gameObject(), "MentalStatePanel", 0, 1), look);
        }
        const auto on = [] { return true; };
        raw_->liveFeedIsOn = on;
        bands_->liveFeedIsOn = on;
        engine_->RunFrames(3);
        // The manager's own frame (scanning, the link) is not the panels' cost: from here on it only stores blocks
        // and raises their events, as its queue does on the main thread.
        manager_->SetReceiveEEG(true);
        manager_->SetEnabled(false);
        for (std::size_t i{0}; i < filtered_.size(); ++i) {
            filtered_[i] = 60.0F * std::sin(static_cast<float>(i) * 0.25F);
            raw_block_[i] = 2000.0F + filtered_[i];
        }
        HBX_SDK_ANDROID::Float2DArray bands{4, 5};
        for (float& v : bands.values()) {
            v = 0.1F;
        }
        manager_->grabFrequencyBand(bands);
        manager_->grabAttention(0.6F);
        manager_->grabRelaxation(0.4F);
        manager_->grabMentalWorkload(0.3F);
        // Warm: every buffer has grown to its size.
        for (int i{0}; i < 5; ++i) {
            Block();
            engine_->RunFrames(45);
        }
    }
    ~PanelsWorld() {
        engine_.reset();
        engine::Log::SetStderrEnabled(true);
    }
    PanelsWorld(const PanelsWorld&) = delete;
    PanelsWorld& operator=(const PanelsWorld&) = delete;

    void Block() {
        manager_->grabFilteredEEG(filtered_);
        manager_->grabRawEEG(raw_block_);
    }
    engine::Engine& engine() { return *engine_; }
    const RawEEGPanel2& raw() const { return *raw_; }

private:
    static engine::GameObject& Cell(engine::GameObject& canvas, const char* name, int column, int row) {
        engine::RectTransform& cell{engine::GuiFactory::CreateObject(name, canvas)};
        cell.anchorMin = engine::Vector2{0.5F * static_cast<float>(column), 0.5F * static_cast<float>(1 - row)};
        cell.anchorMax = engine::Vector2{cell.anchorMin.x + 0.5F, cell.anchorMin.y + 0.5F};
        cell.SetOffsetMin(engine::Vector2{8.0F, 8.0F});
        cell.SetOffsetMax(engine::Vector2{-8.0F, -8.0F});
        return cell.gameObject();
    }

    platform::ScopedPlatformServices services_{[] {
        platform::PlatformServices services;
        services.permissions = std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant);
        return services;
    }()};
    std::unique_ptr<engine::Engine> engine_;
    HBX_Manager* manager_{nullptr};
    RawEEGPanel2* raw_{nullptr};
    FrequencyBandPanel* bands_{nullptr};
    MentalStatePanel* mental_{nullptr};
    std::vector<float> filtered_ = std::vector<float>(HBX_Manager::kBlockLength);
    std::vector<float> raw_block_ = std::vector<float>(HBX_Manager::kBlockLength);
};

double PerIteration(long long count, const benchmark::State& state) {
    return state.iterations() == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(state.iterations());
}

void BM_BlockToTraces(benchmark::State& state) {
    PanelsWorld world;
    const int drawnBefore{world.raw().blocksDrawn()};
    long long allocations{0};
    for (auto _ : state) {
        const long long before{MallocCount()};
        world.Block();
        allocations += MallocCount() - before;
    }
    if (world.raw().blocksDrawn() - drawnBefore != static_cast<int>(state.iterations())) {
        state.SkipWithError("a block did not reach the traces");
    }
    state.counters["allocs/block"] = PerIteration(allocations, state);
}
BENCHMARK(BM_BlockToTraces)->Unit(benchmark::kMicrosecond);

void BM_PanelsFrame(benchmark::State& state) {
    PanelsWorld world;
    long long allocations{0};
    int frame{0};
    for (auto _ : state) {
        const long long before{MallocCount()};
        if (++frame % 45 == 0 && state.range(0) != 0) {
            world.Block();
        }
        world.engine().RunFrame();
        allocations += MallocCount() - before;
    }
    state.counters["allocs/frame"] = PerIteration(allocations, state);
}
BENCHMARK(BM_PanelsFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_DrawListOnly(benchmark::State& state) {
    PanelsWorld world;
    engine::GuiSystem& gui{engine::GuiSystem::Current()};
    long long allocations{0};
    for (auto _ : state) {
        const long long before{MallocCount()};
        gui.BuildDrawList();
        allocations += MallocCount() - before;
        benchmark::DoNotOptimize(gui.drawList());
    }
    state.counters["allocs/build"] = PerIteration(allocations, state);
    state.counters["commands"] = static_cast<double>(gui.drawList().size());
}
BENCHMARK(BM_DrawListOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
