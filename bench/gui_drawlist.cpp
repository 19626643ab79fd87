// Cost of building the frame's draw list for a synthetic dashboard at 1920 x 1200: 40 line graphs of 250 to
// 1,000 points, 100 texts, 50 pictures, with their panels. The goal is under 0.3 ms per build and no heap
// allocation once warm (counted by replacing the global operator new in this program). The layout pass and a
// whole frame with moving graphs are measured beside it. Painting the list is the host's benchmark
// (bench_host_paint). Telling an unchanged frame and the damage of a changed one are measured too. Run:
// bench_gui_drawlist.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/VirtualClock.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/Image.h"
#include "engine/gui/LineRenderer.h"
#include "engine/gui/MeshGraphic.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "engine/render/PictureCatalog.h"

namespace {

using namespace engine;

// Every picture exists and is 64 x 64, so no file is read while measuring.
class SquarePictures final : public PictureCatalog {
public:
    std::optional<Vector2> PictureSize(std::string_view) override { return Vector2{64.0F, 64.0F}; }
};

// Scrolls a graph by one sample per frame, as the live traces do.
class GraphFeeder final : public Behaviour {
public:
    LineRenderer* line{nullptr};
    int phase{0};

protected:
    void Update() override {
        const int count{line->positionCount()};
        ++phase;
        for (int i{0}; i < count; ++i) {
            const float x{static_cast<float>(i) / static_cast<float>(count - 1)};
            const float y{0.5F + 0.4F * std::sin(static_cast<float>(i + phase) * 0.05F)};
            line->SetPosition(i, Vector3{x, y, 0.0F});
        }
    }
};

// Rebuilds a thick trace of 1,000 samples as 4,000 vertices and 12,000 indices every frame, reusing its arrays,
// as the raw EEG mesh graph does.
class MeshTrace final : public Behaviour {
public:
    MeshGraphic* graphic{nullptr};
    std::vector<Vector3> vertices = std::vector<Vector3>(4000);
    std::vector<Color> colors = std::vector<Color>(4000, Color::white);
    std::vector<int> triangles = std::vector<int>(12000);
    int phase{0};

protected:
    void Update() override {
        ++phase;
        for (int i{0}; i < 1000; ++i) {
            const float x{static_cast<float>(i) * 0.44F};
            const float y{0.5F + 20.0F * std::sin(static_cast<float>(i + phase) * 0.03F)};
            for (int k{0}; k < 4; ++k) {
                vertices[static_cast<std::size_t>(4 * i + k)] =
                    Vector3{x + static_cast<float>(k / 2) * 0.44F, y + (k % 2 == 0 ? -1.0F : 1.0F), 0.0F};
            }
        }
        for (int v{0}, t{0}; v < 3998; v += 2, t += 6) {
            const int at[6]{v, v + 1, v + 2, v + 1, v + 3, v + 2};
            for (int k{0}; k < 6 && t + k < 12000; ++k) {
                triangles[static_cast<std::size_t>(t + k)] = at[k];
            }
        }
        Mesh& mesh{graphic->mesh()};
        mesh.Clear();
        mesh.SetVertices(vertices);
        mesh.SetTriangles(triangles);
        mesh.SetColors(colors);
        mesh.RecalculateBounds();
    }
};

struct Dashboard {
    std::unique_ptr<Engine> engine;
    GuiSystem* gui{nullptr};
    long long points{0};
};

Dashboard BuildDashboard(bool feedGraphs) {
    Log::SetStderrEnabled(false);
    EngineOptions options;
    options.clock = std::make_shared<VirtualClock>(1.0 / 45.0);
    Dashboard board;
    board.engine = std::make_unique<Engine>(options);
    board.gui = &GuiSystem::Current();
    board.gui->SetScreenSize(1920, 1200);
    board.gui->SetPictureCatalog(std::make_shared<SquarePictures>());

    Canvas& canvas{GuiFactory::CreateCanvas("Canvas")};
    GameObject& root{canvas.gameObject()};
    Image& background{GuiFactory::CreateImage(root, "Background", {}, Color{0.1F, 0.1F, 0.12F, 1.0F})};
    background.rectTransform().StretchToParent();

    // Four panels of ten graphs each, stacked by a vertical layout.
    for (int panelIndex{0}; panelIndex < 4; ++panelIndex) {
        Image& panel{GuiFactory::CreateImage(root, "Panel", {}, Color{0.16F, 0.16F, 0.2F, 1.0F})};
        RectTransform& panelRect{panel.rectTransform()};
        panelRect.anchorMin = Vector2{0.0F, 0.0F};
        panelRect.anchorMax = Vector2{0.0F, 0.0F};
        panelRect.pivot = Vector2{0.0F, 0.0F};
        panelRect.anchoredPosition = Vector2{20.0F + 470.0F * static_cast<float>(panelIndex), 20.0F};
        panelRect.sizeDelta = Vector2{460.0F, 1000.0F};
        panel.gameObject().AddComponent<CanvasGroup>()->alpha = 0.95F;
        VerticalLayoutGroup* column{panel.gameObject().AddComponent<VerticalLayoutGroup>()};
        column->childControlWidth = true;
        column->childControlHeight = false;
        column->childForceExpandHeight = false;
        column->spacing = 4.0F;
        column->padding = RectOffset{8, 8, 8, 8};
        for (int g{0}; g < 10; ++g) {
            const int index{panelIndex * 10 + g};
            RectTransform& graph{GuiFactory::CreateObject("Graph", panel.gameObject(), Vector2{440.0F, 94.0F})};
            LineRenderer* line{graph.gameObject().AddComponent<LineRenderer>()};
            const int count{250 + index * 750 / 39};
            line->SetPositionCount(count);
            for (int i{0}; i < count; ++i) {
                const float x{static_cast<float>(i) / static_cast<float>(count - 1)};
                line->SetPosition(i, Vector3{x, 0.5F + 0.4F * std::sin(static_cast<float>(i) * 0.05F), 0.0F});
            }
            line->width = 1.0F;
            line->color = Color{0.3F, 0.8F, 0.5F, 1.0F};
            board.points += count;
            if (feedGraphs) {
                graph.gameObject().AddComponent<GraphFeeder>()->line = line;
            }
        }
    }
    if (feedGraphs) {
        RectTransform& trace{GuiFactory::CreateObject("Trace", root, Vector2{440.0F, 100.0F})};
        MeshTrace* builder{trace.gameObject().AddComponent<MeshTrace>()};
        builder->graphic = trace.gameObject().AddComponent<MeshGraphic>();
    }
    // A side bar with 100 labels and 50 icons.
    RectTransform& side{GuiFactory::CreateObject("Side", root, Vector2{0.0F, 0.0F})};
    side.anchorMin = Vector2{1.0F, 0.0F};
    side.anchorMax = Vector2{1.0F, 1.0F};
    side.pivot = Vector2{1.0F, 0.5F};
    side.sizeDelta = Vector2{30.0F, 0.0F};
    for (int i{0}; i < 100; ++i) {
        Text& label{
            GuiFactory::CreateText(root, "Label", "Attention 0." + std::to_string(10 + i % 90), 22, Color::white)};
        RectTransform& rect{label.rectTransform()};
        rect.anchorMin = Vector2::zero();
        rect.anchorMax = Vector2::zero();
        rect.anchoredPosition =
            Vector2{1500.0F + 200.0F * static_cast<float>(i % 2), 40.0F + 11.0F * static_cast<float>(i)};
        rect.sizeDelta = Vector2{190.0F, 30.0F};
    }
    for (int i{0}; i < 50; ++i) {
        Image& icon{GuiFactory::CreateImage(root, "Icon", Sprite{"pictures/icon_" + std::to_string(i % 10) + ".svg"})};
        RectTransform& rect{icon.rectTransform()};
        rect.anchorMin = Vector2::zero();
        rect.anchorMax = Vector2::zero();
        rect.anchoredPosition =
            Vector2{1900.0F - 60.0F * static_cast<float>(i % 5), 80.0F + 22.0F * static_cast<float>(i)};
        rect.sizeDelta = Vector2{56.0F, 56.0F};
        if (i % 5 == 0) {
            icon.type = Image::Type::Filled;
            icon.fillAmount = 0.6F;
        }
    }
    board.engine->RunFrames(5);
    return board;
}

void BM_DashboardDrawListBuild(benchmark::State& state) {
    Dashboard board{BuildDashboard(false)};
    GuiSystem& gui{*board.gui};
    gui.BuildDrawList();
    const long long before{bench::AllocationCount()};
    long long builds{0};
    for (auto _ : state) {
        gui.BuildDrawList();
        benchmark::DoNotOptimize(gui.drawList().commands().data());
        ++builds;
    }
    state.counters["allocations_per_build"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(builds);
    state.counters["commands"] = static_cast<double>(gui.drawList().size());
    state.counters["points"] = static_cast<double>(board.points);
}
BENCHMARK(BM_DashboardDrawListBuild)->Unit(benchmark::kMicrosecond);

void BM_DashboardLayout(benchmark::State& state) {
    Dashboard board{BuildDashboard(false)};
    GuiSystem& gui{*board.gui};
    const long long before{bench::AllocationCount()};
    long long passes{0};
    for (auto _ : state) {
        gui.RunLayout();
        ++passes;
    }
    state.counters["allocations_per_layout"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(passes);
}
BENCHMARK(BM_DashboardLayout)->Unit(benchmark::kMicrosecond);

// A whole engine frame: 40 behaviours rewrite every point of their graph and one rebuilds a 4,000-vertex mesh,
// then layout and the draw list.
void BM_DashboardFrameWithMovingGraphs(benchmark::State& state) {
    Dashboard board{BuildDashboard(true)};
    const long long before{bench::AllocationCount()};
    long long frames{0};
    for (auto _ : state) {
        board.engine->RunFrame();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_DashboardFrameWithMovingGraphs)->Unit(benchmark::kMicrosecond);

// Telling an unchanged frame from the last painted one: the whole list, its
// 25,000 points included, compared with the one kept, which the next build
// takes over without a copy.
void BM_DashboardUnchangedFrameCheck(benchmark::State& state) {
    Dashboard board{BuildDashboard(false)};
    GuiSystem& gui{*board.gui};
    for (int warm{0}; warm < 3; ++warm) {
        gui.BuildDrawList();
        gui.MarkDrawListPainted();
    }
    gui.BuildDrawList();
    const long long before{bench::AllocationCount()};
    long long checks{0};
    long long changed{0};
    for (auto _ : state) {
        changed += gui.DrawListChanged() ? 1 : 0;
        ++checks;
        state.PauseTiming();
        gui.MarkDrawListPainted();
        gui.BuildDrawList();
        state.ResumeTiming();
    }
    state.counters["allocations_per_check"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(checks);
    state.counters["changed_share"] = static_cast<double>(changed) / static_cast<double>(checks);
}
BENCHMARK(BM_DashboardUnchangedFrameCheck)->Unit(benchmark::kMicrosecond);

// The damage of a frame in which the 40 graphs and the mesh moved: the lists
// matched command by command and the changed ones' boxes merged.
void BM_DashboardMovingGraphsDamage(benchmark::State& state) {
    Dashboard board{BuildDashboard(true)};
    GuiSystem& gui{*board.gui};
    for (int warm{0}; warm < 3; ++warm) {
        board.engine->RunFrame();
        gui.MarkDrawListPainted();
    }
    board.engine->RunFrame();
    const long long before{bench::AllocationCount()};
    long long frames{0};
    double rects{0.0};
    for (auto _ : state) {
        const DamageRegion& damage{gui.DrawListDamage(nullptr)};
        rects += static_cast<double>(damage.rects().size());
        ++frames;
        state.PauseTiming();
        gui.MarkDrawListPainted();
        board.engine->RunFrame();
        state.ResumeTiming();
    }
    state.counters["allocations_per_damage"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["rects"] = rects / static_cast<double>(frames);
}
BENCHMARK(BM_DashboardMovingGraphsDamage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
