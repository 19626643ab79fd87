/*
 * Checks a shading that turns a scrolling row of marked blocks into bands, with neighbouring marks
 * joined into one. AddBlock puts the newest block at the right edge and moves the older ones left
 * until they drop out. The counts can be read from the component at once, while the bands are read
 * from the mesh after a frame has rebuilt it.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "display/MotionShading.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/MeshGraphic.h"
#include "engine/gui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace {

// A shading of five points over a 400 x 100 area centred on its pivot: point k sits at x = -200 + 100 k.
class MotionShadingTest : public testsupport::EngineTest {
protected:
    // Each call makes a new object, so the cases share no marks. The point count and the graphic
    // are set before the scope closes, and the reference is handed out after it.
    MotionShading& Make() {
        engine::WeakRef<MotionShading> made;
        {
            const engine::BuildScope build;
            engine::GameObject* object{engine::GameObject::Create("Shading")};
            object->AddComponent<engine::RectTransform>()->sizeDelta = engine::Vector2{400.0F, 100.0F};
            auto* mesh = object->AddComponent<engine::MeshGraphic>();
            auto* shading = object->AddComponent<MotionShading>();
            shading->points = 5;
            shading->graphic = mesh;
            made = shading;
        }
        return *made.get();
    }

    // The left and right edges of every band the mesh draws, after the frame's rebuild.
    std::vector<std::pair<float, float>> Bands(MotionShading& shading) {
        RunFrame();
        const engine::Mesh& mesh{shading.GetComponent<engine::MeshGraphic>()->mesh()};
        std::vector<std::pair<float, float>> bands;
        const auto vertices{mesh.vertices()};
        // Each band has four vertices: lower left, lower right, then the upper edge. Adding 3 to
        // v, rather than taking it from the unsigned size, keeps an empty mesh from wrapping
        // round.
        for (std::size_t v{0}; v + 3 < vertices.size(); v += 4) {
            EXPECT_FLOAT_EQ(vertices[v].y, -50.0F);
            EXPECT_FLOAT_EQ(vertices[v + 2].y, 50.0F);
            bands.emplace_back(vertices[v].x, vertices[v + 1].x);
        }
        // A band is two triangles, so six indices.
        EXPECT_EQ(mesh.triangles().size(), bands.size() * 6);
        return bands;
    }
};

TEST_F(MotionShadingTest, EachRunOfMarkedBlocksIsOneBandHalfAPointBeyondItsBlocks) {
    static const struct {
        const char* name;
        std::vector<bool> blocks;
        // Counts the marks still within the five points, so two marks followed by five unmarked
        // blocks give 0.
        int marked;
        std::vector<std::pair<float, float>> bands;
    } cases[]{
        {"nothing marked", {false, false, false}, 0, {}},
        {"a run and the newest block, cut at the right edge",
         {false, true, true, false, true},
         3,
         {{-150.0F, 50.0F}, {150.0F, 200.0F}}},
        {"one more block scrolls them left, the oldest cut at the left edge",
         {false, true, true, false, true, false},
         3,
         {{-200.0F, -50.0F}, {50.0F, 150.0F}}},
        {"the marks scroll out with the oldest points", {true, true, false, false, false, false, false}, 0, {}},
        {"every block marked", {true, true, true, true, true}, 5, {{-200.0F, 200.0F}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MotionShading& shading{Make()};
        for (const bool moving : c.blocks) {
            // The last block added sits at point 4, x = 200. In the second case marks at points 1
            // and 2 lie at -100 and 0, and half a point (50) on each side gives -150 to 50. The
            // newest would span 150 to 250 and is cut at 200. One more block moves the marks to
            // points 0, 1 and 3.
            shading.AddBlock(moving);
        }
        EXPECT_EQ(shading.markedBlocks(), c.marked);
        EXPECT_EQ(shading.runs(), static_cast<int>(c.bands.size()));
        EXPECT_EQ(Bands(shading), c.bands);
        EXPECT_EQ(shading.newestMarked(), c.blocks.back());
    }
}

TEST_F(MotionShadingTest, ResetClearsTheBands) {
    MotionShading& shading{Make()};
    shading.AddBlock(true);
    // The band is drawn once before the reset, so the empty result below shows that the mesh was
    // cleared and not just left unfilled.
    ASSERT_EQ(Bands(shading).size(), 1U);
    shading.Reset();
    EXPECT_TRUE(Bands(shading).empty());
    EXPECT_EQ(shading.markedBlocks(), 0);
}

}  // namespace
