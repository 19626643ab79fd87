/*
 * Feeds the shared sample arrays of useEEG, lets frames run and checks what the graphs keep in
 * their rings and draw into their meshes. A graph takes its first sample as it wakes and another
 * one every 30 frames, so the arrays must be filled before a graph is added and the frame counts
 * in the tests are exact. The raw graph takes whole blocks of 250 samples, while the band and
 * mental-state curves take single values and add a smoothed curve. The last tests cover the panel
 * and the selector that show, hide and scale these graphs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "display/DrawEEGGraphEX.h"
#include "display/DrawEEGGraphEX_ABDT.h"
#include "display/DrawEEGGraphEX_MentalState.h"
#include "display/EEG_Graph_Panel.h"
#include "display/QEEGSelector.h"
#include "display/useEEG.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Color;

// The two colours have different roles per graph: on the raw graph they mark samples inside the
// band and clipped ones, on the curve graphs the sample curve and the smoothed curve.
const Color kInside{Color::green};
const Color kClipped{Color::red};

// The sample arrays are static and outlive a test, so they are reset on both sides of each one;
// otherwise values left behind would show up in the first sample of the next graph.
class DrawEEGGraphTest : public testsupport::EngineTest {
protected:
    DrawEEGGraphTest() {
        useEEG::ResetClassState();
        const engine::BuildScope build;
        root = &engine::GuiFactory::CreateCanvas("Canvas").gameObject();
    }
    ~DrawEEGGraphTest() override { useEEG::ResetClassState(); }

    // A graph set up by `configure` before it wakes: its wave task takes its first sample at once.
    template <class Graph, class Configure>
    Graph& Add(const std::string& name, Configure configure, engine::GameObject* parent = nullptr) {
        // The scope ends when the function returns, after configure has run. Settings such as the
        // channel or the frequency type are therefore in place for the first sample.
        const engine::BuildScope build;
        engine::GameObject& object{engine::GuiFactory::CreateObject(name, parent ? *parent : *root).gameObject()};
        auto* graph = object.AddComponent<Graph>();
        graph->baseColors = {kInside, kClipped};
        configure(*graph);
        return *graph;
    }
    // Shorthand for a graph that needs no settings before it wakes.
    template <class Graph>
    Graph& Add(const std::string& name, engine::GameObject* parent = nullptr) {
        return Add<Graph>(
            name, [](Graph&) {}, parent);
    }
    // Ring index of the first quad: the oldest sample, windowStart plus the sweep of the last drawn frame.
    static int SweepStart(const DrawEEGGraphEX& g) {
        // The counter has already moved past the drawn frame, hence the minus one. Multiplying
        // before dividing keeps the sweep exact in integers: with start 500 and counter 13 it is
        // 12 x 250 / 30 = 100, so ring index 600, while 12 x (250 / 30) would give 96.
        return (g.windowStartIndex() + (g.frameCounter() - 1) * 250 / 30) % 1000;
    }

    static const engine::Mesh& MeshOf(const DrawEEGGraphEX& g) { return g.meshGraphic()->mesh(); }
    static const engine::Mesh& MeshOf(const DrawEEGGraphEX_Curve& g) { return g.meshGraphic()->mesh(); }
    // The centre of the segment end of quad i of the raw graph.
    static float EndY(const DrawEEGGraphEX& g, int quad) {
        // A quad has four vertices, and numbers 2 and 3 are the upper and lower corner of its end.
        // Their mean cancels the line width: for quad 3 these are vertices 14 and 15.
        const auto v = MeshOf(g).vertices();
        return (v[static_cast<std::size_t>(quad) * 4 + 2].y + v[static_cast<std::size_t>(quad) * 4 + 3].y) / 2.0F;
    }

    engine::GameObject* root{nullptr};
};

// --- Raw graph ------------------------------------------------------------------------------------------------

TEST_F(DrawEEGGraphTest, RawGraphOfZerosIsAFlatLineAtOneHalfInTheInsideColour) {
    DrawEEGGraphEX& graph{Add<DrawEEGGraphEX>("Raw")};
    RunFrame();
    const engine::Mesh& mesh{MeshOf(graph)};
    EXPECT_EQ(mesh.name, "MyMesh");
    // 1000 samples give 1000 quads of 4 vertices, and 12 indices are reserved per quad.
    ASSERT_EQ(mesh.vertices().size(), 4000U);
    ASSERT_EQ(mesh.triangles().size(), 12000U);
    for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
        // The first quad has no thickness, all four corners lying on the line itself; from the
        // second on, the corners are one line width above or below it.
        ASSERT_NEAR(std::fabs(mesh.vertices()[i].y - 0.5F), i < 4 ? 0.0F : graph.lineWidth, 1e-4F) << i;
        ASSERT_EQ(mesh.colors()[i], kInside) << i;
    }
    // Segment 999 ends at 999 intervals; the strip's last six indices stay 0.
    EXPECT_FLOAT_EQ(mesh.vertices()[3998].x, 9990.0F);
    const auto t = mesh.triangles();
    EXPECT_EQ((std::vector<int>{t.begin(), t.begin() + 6}), (std::vector<int>{0, 1, 2, 1, 3, 2}));
    // Quad 999 has its indices from 999 x 12 = 11988, so 11993 is the sixth of them. It refers to
    // vertex 2 of the quad, like the 2 that ends the pattern above.
    EXPECT_EQ(t[11993], 3996 + 2);
    EXPECT_TRUE(std::all_of(t.end() - 6, t.end(), [](int i) { return i == 0; }));
}

TEST_F(DrawEEGGraphTest, RawGraphTakesItsChannelsBlockEvery30FramesAndSweepsThroughTheRing) {
    // Sample k of channel 2 is base + k / 2; the other channels hold -1. Below 164 units nothing clips.
    const auto fill = [](float base) {
        // The array holds four channels of 250 samples one after another, so i / 250 is the
        // channel and i % 250 the sample. For i = 510 and base 20 the value is 20 + 10 / 2 = 25.
        for (int i = 0; i < 1000; ++i) {
            useEEG::rawData[static_cast<std::size_t>(i)] =
                i / 250 == 2 ? base + static_cast<float>(i % 250) / 2.0F : -1.0F;
        }
    };
    // The scaling the graph is expected to apply before storing. 1 / 0.0061 is about 163.9, which
    // is why values under that stay inside the band.
    const auto entry = [](float raw) { return raw * 0.61F / 100.0F; };
    fill(10.0F);
    // The wave task takes a block as it starts.
    DrawEEGGraphEX& graph{Add<DrawEEGGraphEX>("Raw", [](DrawEEGGraphEX& g) { g.channel = 2; })};
    EXPECT_EQ(graph.windowStartIndex(), 250);
    EXPECT_FLOAT_EQ(graph.window()[0], entry(10.0F));
    // The last sample of the block, 10 + 249 / 2 = 134.5, shows that all 250 values were copied.
    EXPECT_FLOAT_EQ(graph.window()[249], entry(134.5F));
    fill(20.0F);
    RunFrames(29);
    EXPECT_EQ(graph.windowStartIndex(), 250) << "a block arriving between refills waits";
    RunFrame();
    // The second block goes to ring indices 250 to 499. Index 260 is its sample 10, so 20 + 10 / 2
    // = 25, and the first block is left as it was.
    EXPECT_EQ(graph.windowStartIndex(), 500);
    EXPECT_FLOAT_EQ(graph.window()[260], entry(25.0F));
    EXPECT_FLOAT_EQ(graph.window()[0], entry(10.0F));
    // 12 frames into the block the sweep is 100 samples on: the first quad shows ring index 600, the oldest.
    RunFrames(12);
    const int start{SweepStart(graph)};
    ASSERT_EQ(start, 600);
    // Turns a ring index into the quad that draws it. Adding 1000 keeps the remainder from going
    // negative: 260 - 600 + 1000 gives quad 660, and 600 itself gives quad 0.
    const auto quadOf = [start](int ring) { return (ring - start + 1000) % 1000; };
    EXPECT_NEAR(EndY(graph, quadOf(260)), entry(25.0F) * graph.amplitude + 0.5F, 1e-4F);
    EXPECT_NEAR(EndY(graph, quadOf(499)), entry(144.5F) * graph.amplitude + 0.5F, 1e-4F) << "the newest block";
    // Where the next block lands (500 on) the trace is flat: nine samples ahead of the sweep are blanked after
    // each draw.
    EXPECT_NEAR(EndY(graph, 999), 0.5F, 1e-4F);
    // Clears the way for the sweep: ring indices 600 to 608 are 0 once the frame has been drawn.
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(graph.window()[static_cast<std::size_t>(start + k)], 0.0F);
    }
    // 12 frames of the current block have passed, so the next 60 contain two refills: 500 goes to
    // 750 and then wraps to 0.
    RunFrames(60);
    EXPECT_EQ(graph.windowStartIndex(), 0) << "the ring cycles 0, 250, 500, 750";
}

// With amplitude 10 the drawn height is entry x 10, limited to -10 and 10, plus 0.5, so -3 ends at
// -9.5. Reaching the limit exactly already counts as clipped, and NaN is drawn as 0, so that no
// invalid vertex gets into the mesh.
TEST_F(DrawEEGGraphTest, RawValuesLeavingTheBandAreDrawnAtTheEdgeInTheClippedColour) {
    DrawEEGGraphEX& graph{Add<DrawEEGGraphEX>("Raw")};
    graph.SetEnabled(false);  // no wave task: samples pushed one by one
    graph.amplitude = 10.0F;
    static const struct {
        const char* name;
        float entry;
        float y;
        bool clipped;
    } cases[]{{"inside", 0.5F, 5.5F, false},
              {"exactly the edge", 1.0F, 10.5F, true},
              {"above", 2.0F, 10.5F, true},
              {"below", -3.0F, -9.5F, true},
              {"NaN is 0", std::numeric_limits<float>::quiet_NaN(), 0.5F, false}};
    for (const auto& c : cases) {
        graph.UpdateEEGSignal(c.entry);
    }
    // Called by hand, since a disabled graph is not drawn by the frames.
    graph.UpdateGraph();
    // Each pushed sample moves the window start by one, so going back by the number of cases finds
    // the first of them.
    const int pushedAt{graph.windowStartIndex() - static_cast<int>(std::size(cases))};
    // No minus one here, unlike in SweepStart: the direct call draws with the counter as it
    // stands. If the sweep is 0, the five samples are the last five quads, 995 to 999.
    const int start{graph.windowStartIndex() + graph.frameCounter() * 250 / 30};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const int quad{(pushedAt + static_cast<int>(i) - start + 1000) % 1000};
        EXPECT_NEAR(EndY(graph, quad), c.y, 1e-4F);
        EXPECT_EQ(MeshOf(graph).colors()[static_cast<std::size_t>(quad) * 4], c.clipped ? kClipped : kInside);
    }
}

// Hiding empties the mesh at once and it must stay empty while sampling continues, so a graph
// shown again is up to date.
TEST_F(DrawEEGGraphTest, HiddenGraphsStayEmptyEveryFrameUntilShownAgain) {
    DrawEEGGraphEX& raw{Add<DrawEEGGraphEX>("Raw")};
    DrawEEGGraphEX_ABDT& band{Add<DrawEEGGraphEX_ABDT>("Band")};
    RunFrame();
    raw.ShowGraph(false);
    // The message path matters as much as the direct call: the argument travels in a std::any and
    // has to hold a bool.
    band.gameObject().SendMessage("ShowGraph", std::any{false});
    EXPECT_EQ(MeshOf(raw).vertexCount(), 0);
    EXPECT_EQ(MeshOf(band).vertexCount(), 0);
    // With the first frame this makes 32, enough for one refill at frame 30, which moves the start
    // from 250 to 500.
    RunFrames(31);
    EXPECT_EQ(MeshOf(raw).vertexCount(), 0);
    EXPECT_EQ(MeshOf(band).vertexCount(), 0);
    EXPECT_EQ(raw.windowStartIndex(), 500) << "the task goes on";
    raw.ShowGraph(true);
    band.ShowGraph(true);
    // The meshes are full again without a frame in between, so showing a graph redraws it within
    // the call.
    EXPECT_EQ(MeshOf(raw).vertexCount(), 4000);
    EXPECT_EQ(MeshOf(band).vertexCount(), 792 * 4);
}

// The angle is cut to whole degrees: sample 63 is 63 x 360 / 250 = 90.72, which becomes 90. That
// is why the peak is exactly 1.
TEST_F(DrawEEGGraphTest, SimulatedRawSignalIsOneSinePeriodPerBlock) {
    DrawEEGGraphEX& graph{Add<DrawEEGGraphEX>("Raw", [](DrawEEGGraphEX& g) { g.simulateSignal = true; })};
    const auto& w = graph.window();
    EXPECT_EQ(w[0], 0.0F);
    EXPECT_FLOAT_EQ(*std::max_element(w.begin(), w.begin() + 250), 1.0F);
    EXPECT_FLOAT_EQ(*std::min_element(w.begin(), w.begin() + 250), -1.0F);
    EXPECT_FLOAT_EQ(w[63], static_cast<float>(std::sin(90 * 3.14159265358979 / 180.0)));
}

// --- Band and mental-state graphs ---------------------------------------------------------------------------

TEST_F(DrawEEGGraphTest, CurveValuesScaleClampAndFollowTheSpline) {
    DrawEEGGraphEX_ABDT& graph{Add<DrawEEGGraphEX_ABDT>("Band")};
    graph.SetEnabled(false);
    graph.amplitude = 110.0F;
    static const struct {
        float maxValue;
        float sample;
        float value;
        float clamped;
    } cases[]{{0.0F, 0.5F, 55.0F, 55.0F},
              {0.0F, -1.0F, -110.0F, 0.0F},
              {0.0F, 2.0F, 220.0F, 110.0F},
              {100.0F, 50.0F, 55.0F, 55.0F},
              {100.0F, 150.0F, 165.0F, 110.0F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        graph.maxValue = c.maxValue;
        // Puts the next sample back at index 0, where the checks read it.
        graph.ResetWindowStart();
        graph.UpdateEEGSignal(c.sample);
        EXPECT_FLOAT_EQ(graph.GetGraphValue(0), c.value);
        EXPECT_FLOAT_EQ(graph.GetGraphValue(100), c.value) << "one ring length wraps";
        EXPECT_FLOAT_EQ(graph.GetClampedValue(graph.GetGraphValue(0)), c.clamped);
    }
    // At 0 and 1 the spline passes through its second and third points, so the curve goes through
    // the samples themselves; the outer two only shape it.
    EXPECT_FLOAT_EQ(DrawEEGGraphEX_Curve::CatmullRomSpline(0.0F, 1, 2, 3, 5), 2.0F);
    EXPECT_FLOAT_EQ(DrawEEGGraphEX_Curve::CatmullRomSpline(1.0F, 1, 2, 3, 5), 3.0F);
    EXPECT_FLOAT_EQ(DrawEEGGraphEX_Curve::CatmullRomSpline(0.5F, 0, 1, 2, 3), 1.5F);
}

TEST_F(DrawEEGGraphTest, BandGraphSamplesItsBandAndAveragesTheThreeSamplesBefore) {
    // Set before the graph exists because the first sample is taken as it wakes. Sample n then
    // holds n + 1, which makes the expected means easy to follow.
    useEEG::ABDTDataGraph[3] = 1.0F;
    DrawEEGGraphEX_ABDT& graph{Add<DrawEEGGraphEX_ABDT>("Band", [](DrawEEGGraphEX_ABDT& g) { g.freqType = 3; })};
    for (int n = 1; n < 103; ++n) {
        useEEG::ABDTDataGraph[3] = static_cast<float>(n + 1);
        // A different value in the neighbouring band would show up at once if the graph read the
        // wrong index.
        useEEG::ABDTDataGraph[2] = -5.0F;
        RunFrames(30);
    }
    const auto& w = graph.window();
    EXPECT_EQ(w[99], 100.0F);
    // 103 samples have been taken into a ring of 100, so sample 102 with value 103 replaced the
    // one at index 2.
    EXPECT_EQ(w[2], 103.0F) << "the ring wrapped";
    // Index 0 of the new cycle: the mean of samples 97..99 of the last one; 1 and 2 mix both cycles.
    EXPECT_FLOAT_EQ(graph.rollingAverage()[0], (98.0F + 99.0F + 100.0F) / 3.0F);
    EXPECT_FLOAT_EQ(graph.rollingAverage()[1], (101.0F + 100.0F + 99.0F) / 3.0F);
    // Index 50 still belongs to the first cycle: samples 47 to 49 hold 48, 49 and 50.
    EXPECT_FLOAT_EQ(graph.rollingAverage()[50], (48.0F + 49.0F + 50.0F) / 3.0F);
    // Two strips of 99 segments x 4 steps x 4 vertices; the last twelve indices stay 0.
    const engine::Mesh& mesh{MeshOf(graph)};
    ASSERT_EQ(mesh.vertices().size(), 792U * 4);
    ASSERT_EQ(mesh.triangles().size(), 2376U * 4);
    const auto t = mesh.triangles();
    // A strip has 396 quads and needs 396 x 12 - 6 = 4746 indices, as its last quad has no
    // following one to join. The second strip starts right there, which leaves both unused sixes
    // together at the end.
    EXPECT_EQ(t[3 * (1584 - 2)], 1584) << "the second strip starts at the smoothed curve";
    EXPECT_TRUE(std::all_of(t.end() - 12, t.end(), [](int i) { return i == 0; }));
    EXPECT_EQ(mesh.colors()[0], kInside);
    EXPECT_EQ(mesh.colors()[1584], kClipped);
}

// A sample arrives every 30 frames and the interval is 30 units wide, so the curve moves one unit
// per frame: after 15 frames the first vertex has gone from 30 to 15.
TEST_F(DrawEEGGraphTest, CurvesScrollLeftByOneIntervalBetweenSamples) {
    DrawEEGGraphEX_ABDT& graph{Add<DrawEEGGraphEX_ABDT>("Band", [](DrawEEGGraphEX_ABDT& g) {
        g.interval = 30.0F;
        g.lineWidth = 1.0F;
    })};
    // Drawn as the sample was taken: a = 0.
    EXPECT_FLOAT_EQ(MeshOf(graph).vertices()[0].x, 30.0F);
    EXPECT_FLOAT_EQ(MeshOf(graph).vertices()[0].y, 1.0F) << "all zeros: on y = 0";
    RunFrames(15);
    EXPECT_FLOAT_EQ(MeshOf(graph).vertices()[0].x, 30.0F - 15.0F);
    const auto v = MeshOf(graph).vertices();
    // 792 x 4 / 2 - 2 = 1582 is vertex 2 of quad 395, the end of the first strip: 3000 - 15 =
    // 2985.
    EXPECT_FLOAT_EQ(v[792U * 4 / 2 - 2].x, 100 * 30.0F - 15.0F) << "the sample curve ends at 100 intervals";
}

TEST_F(DrawEEGGraphTest, MentalStateGraphsFollowTheirIndexSmoothAndMarkTheRecentRange) {
    useEEG::mentalStateData = {10.0F, 20.0F, 30.0F};
    DrawEEGGraphEX_MentalState* graphs[3];
    for (int type = 0; type < 3; ++type) {
        graphs[type] = &Add<DrawEEGGraphEX_MentalState>(
            "Mental" + std::to_string(type), [type](DrawEEGGraphEX_MentalState& g) { g.mentalStateType = type; });
    }
    EXPECT_EQ(graphs[0]->window()[0], 10.0F) << "relaxation";
    EXPECT_EQ(graphs[1]->window()[0], 20.0F) << "attention";
    EXPECT_EQ(graphs[2]->window()[0], 30.0F) << "mental workload";
    // The first average has no earlier value to follow, so it starts at the sample itself.
    EXPECT_EQ(graphs[0]->rollingAverage()[0], 10.0F);

    DrawEEGGraphEX_MentalState& graph{*graphs[1]};
    // Ring index 0 of this graph already holds 20 from waking, so the samples below go to index 1
    // onwards.
    graph.maxValue = 100.0F;
    graph.amplitude = 110.0F;
    graph.rangeInterval = 3;
    engine::RectTransform* markers[3];
    for (int i = 0; i < 3; ++i) {
        markers[i] = &engine::GuiFactory::CreateObject("Marker" + std::to_string(i), graph.gameObject());
    }
    graph.highestRange = markers[0];
    graph.averageRange = markers[1];
    graph.lowestRange = markers[2];
    const float samples[]{40.0F, 150.0F, 0.0F, 60.0F, 80.0F, 20.0F};  // ring indices 1 to 6
    for (float s : samples) {
        useEEG::mentalStateData[1] = s;
        RunFrames(30);
    }
    // The smoothed value follows the sample before it: 0.8 of the last average and 0.2 of that sample.
    EXPECT_FLOAT_EQ(graph.rollingAverage()[1], 0.8F * 20.0F + 0.2F * 20.0F);
    // The average before it is 20 and sample 1 is 40, so 16 + 8 = 24.
    EXPECT_FLOAT_EQ(graph.rollingAverage()[2], 0.8F * 20.0F + 0.2F * 40.0F);
    // u = 6: samples 6 down to 2 (rangeInterval + 2 of them): 20, 80, 60, 0, 150.
    EXPECT_FLOAT_EQ(markers[0]->anchoredPosition.y, 110.0F) << "150 is drawn at the edge";
    // The mean uses the samples as they came: 310 / 5 = 62, times 110 / 100 is 68.2. With 150 cut
    // to 100 first it would be 57.2.
    EXPECT_FLOAT_EQ(markers[1]->anchoredPosition.y, (20.0F + 80.0F + 60.0F + 0.0F + 150.0F) / 5.0F * 1.1F);
    EXPECT_FLOAT_EQ(markers[2]->anchoredPosition.y, 0.0F);
}

// Soon after the start the ring still has unused entries, and the range must stop at sample 0. The
// average marker is left unset, which the graph has to tolerate.
TEST_F(DrawEEGGraphTest, EarlyRangeLooksOnlyAtTheSamplesOfTheCycleSoFar) {
    DrawEEGGraphEX_MentalState& graph{Add<DrawEEGGraphEX_MentalState>("Mental")};
    graph.amplitude = 10.0F;
    engine::RectTransform& high{engine::GuiFactory::CreateObject("High", graph.gameObject())};
    engine::RectTransform& low{engine::GuiFactory::CreateObject("Low", graph.gameObject())};
    graph.highestRange = &high;
    graph.lowestRange = &low;
    RunFrame();
    EXPECT_EQ(high.anchoredPosition.y, 0.0F) << "all zeros: the markers sit at 0";
    useEEG::mentalStateData[0] = 0.5F;
    RunFrames(30);
    // Without a maximum the sample scales by the amplitude alone: 0.5 x 10 = 5.
    EXPECT_FLOAT_EQ(high.anchoredPosition.y, 5.0F);
    EXPECT_FLOAT_EQ(low.anchoredPosition.y, 0.0F) << "sample 0 of the cycle still counts";
}

// --- Panel and selector -------------------------------------------------------------------------------------

TEST_F(DrawEEGGraphTest, GraphPanelHidesTheShowingFamilyAndRestoresIt) {
    const engine::BuildScope build;
    auto* panel = root->AddComponent<EEG_Graph_Panel>();
    DrawEEGGraphEX_MentalState& mental{Add<DrawEEGGraphEX_MentalState>("Mental")};
    DrawEEGGraphEX_ABDT& band{Add<DrawEEGGraphEX_ABDT>("Band")};
    DrawEEGGraphEX& raw{Add<DrawEEGGraphEX>("Raw")};
    panel->graphs_MentalState = {&mental};
    panel->graphs_ABDT = {&band};
    panel->graphs_raw = {&raw};
    mental.showGraph = false;
    panel->showGraphs(false);
    EXPECT_EQ(panel->showedGraph(), EEG_Graph_Panel::Band);
    EXPECT_FALSE(band.showGraph);
    EXPECT_TRUE(raw.showGraph) << "only the first family showing";
    raw.ShowGraph(false);
    panel->showGraphs(false);  // none showing: nothing changes
    EXPECT_EQ(panel->showedGraph(), EEG_Graph_Panel::Band);
    // Only the remembered family returns; the raw graph was hidden on its own and stays hidden.
    panel->showGraphs(true);
    EXPECT_TRUE(band.showGraph);
    EXPECT_FALSE(mental.showGraph);
    EXPECT_FALSE(raw.showGraph);
}

// The wide screen gets the low amplitudes and the tall one the high ones.
TEST_F(DrawEEGGraphTest, GraphPanelSetsTheAmplitudesForTheOrientation) {
    static const struct {
        int width;
        int height;
        float mental;
        float band;
        float raw;
    } cases[]{{1920, 1200, 110.0F, 110.0F, 60.0F}, {1080, 2400, 300.0F, 250.0F, 150.0F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The size is set before the panel is added, since the panel chooses the amplitudes in its
        // first frame.
        engine::GuiSystem::Current().SetScreenSize(c.width, c.height);
        auto* panel = root->AddComponent<EEG_Graph_Panel>();
        DrawEEGGraphEX_MentalState& mental{Add<DrawEEGGraphEX_MentalState>("Mental")};
        DrawEEGGraphEX_ABDT& band{Add<DrawEEGGraphEX_ABDT>("Band")};
        DrawEEGGraphEX& raw{Add<DrawEEGGraphEX>("Raw")};
        // The lists are filled after the panel exists, which is early enough because no frame has
        // run yet.
        panel->graphs_MentalState = {&mental};
        panel->graphs_ABDT = {&band};
        panel->graphs_raw = {&raw};
        RunFrame();  // its first frame
        EXPECT_EQ(mental.amplitude, c.mental);
        EXPECT_EQ(band.amplitude, c.band);
        EXPECT_EQ(raw.amplitude, c.raw);
    }
}

TEST_F(DrawEEGGraphTest, SelectorShowsOnePageAndEmptiesTheGraphsOfTheOthers) {
    QEEGSelector* selector{nullptr};
    std::vector<DrawEEGGraphEX_Curve*> graphs;
    {
        const engine::BuildScope build;
        selector = root->AddComponent<QEEGSelector>();
        // Kept disabled while the pages are added, because enabling is what selects the first page
        // and it needs the lists complete.
        selector->SetEnabled(false);
        for (int page = 0; page < 3; ++page) {
            engine::GameObject& pageObject{
                engine::GuiFactory::CreateObject("Page" + std::to_string(page), *root).gameObject()};
            selector->graphPanels.emplace_back(pageObject.AddComponent<engine::CanvasGroup>());
            // The selector gets the page object, not the graph: the graph is a child of it and has
            // to be reached from there.
            selector->graphs.emplace_back(&pageObject);
            graphs.push_back(&Add<DrawEEGGraphEX_ABDT>("Graph", &pageObject));
            // A child without a graph, so switching pages is also tried on an object that has
            // nothing to show or hide.
            engine::GuiFactory::CreateObject("NotAGraph", pageObject);
        }
    }
    RunFrame();
    selector->SetEnabled(true);  // enabling shows the first page
    EXPECT_EQ(selector->activePanel(), 0);
    selector->ActivatePanel(1);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const engine::CanvasGroup& group{*selector->graphPanels[static_cast<std::size_t>(page)].get()};
        // A hidden page must also stop taking input, otherwise an invisible page could catch the
        // taps meant for the visible one.
        EXPECT_EQ(group.alpha, page == 1 ? 1.0F : 0.0F);
        EXPECT_EQ(group.interactable, page == 1);
        EXPECT_EQ(group.blocksRaycasts, page == 1);
        EXPECT_EQ(graphs[static_cast<std::size_t>(page)]->showGraph, page == 1);
    }
    // Index 3 is one past the last page: no page is selected, -1 is reported and all three are
    // hidden.
    selector->ActivatePanel(3);
    EXPECT_EQ(selector->activePanel(), -1);
    for (const auto& group : selector->graphPanels) {
        EXPECT_EQ(group.get()->alpha, 0.0F);
    }
}

}  // namespace
