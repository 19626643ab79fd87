/*
 * Checks a scrolling line graph alone and as a chain of joined parts. The helpers build an engine
 * object with a line renderer and hand back the graph; the tests then add values and compare two
 * things: the values held and the heights drawn. The two can differ, because a plain add only
 * marks the graph as changed and a redraw moves the line. The chain tests reuse the graph builder
 * for their parts, where part 0 takes the new values and passes older ones on.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "display/MovingLineGraph.h"
#include "display/PartitionedMovingLineGraph.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/LineRenderer.h"
#include "engine/gui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace {

// A graph that adds a value (and tries another redraw) while it places its points.
class ReentrantGraph final : public MovingLineGraph {
public:
    // What each add made from inside a redraw returned, kept so the test can look at it once the
    // redraw is over.
    std::vector<float> answers;

protected:
    void OnPointPlaced(int pointIndex) override {
        // Acting on the last point alone gives one attempt per redraw; for three points that is
        // index 2.
        if (pointIndex == maxNumberOfElements - 1) {
            answers.push_back(AddToQueue(0.9F, false, false));
            // If this nested redraw ran, it would reach the last point again and add another entry
            // to answers, so a single entry shows it was turned away.
            UpdateGraph(1);
        }
    }
};

class MovingLineGraphTest : public testsupport::EngineTest {
protected:
    template <class Graph = MovingLineGraph>
    Graph& MakeGraph(int points, float start = 0.0F, bool list = false, engine::GameObject* parent = nullptr) {
        // Declared outside the inner block so that the graph can still be reached after the build
        // scope has closed.
        engine::WeakRef<Graph> made;
        {
            const engine::BuildScope build;
            engine::GameObject* object{engine::GameObject::Create("Graph", parent)};
            object->AddComponent<engine::RectTransform>()->sizeDelta = engine::Vector2{400.0F, 100.0F};
            object->AddComponent<engine::LineRenderer>();
            Graph* graph{object->AddComponent<Graph>()};
            // The settings go in while the build scope is open. The first test finds the flat
            // start line made from them without calling anything in between, so setting them after
            // the scope would be too late for that line.
            graph->maxNumberOfElements = points;
            graph->startingYPercentageValue = start;
            graph->useListInsteadQueue = list;
            made = graph;
        }
        return *made.get();
    }
    static engine::LineRenderer& Line(MovingLineGraph& graph) {
        return *graph.gameObject().GetComponent<engine::LineRenderer>();
    }
    // The drawn heights from left to right. These lag behind Values() until a redraw.
    static std::vector<float> Ys(MovingLineGraph& graph) {
        std::vector<float> ys;
        for (const auto& p : Line(graph).positions()) {
            ys.push_back(p.y);
        }
        return ys;
    }
    static std::vector<float> Values(const MovingLineGraph& graph) {
        return std::vector<float>(graph.values().begin(), graph.values().end());
    }
};

TEST_F(MovingLineGraphTest, ResetMakesAFlatLineAcrossTheUnitSquare) {
    MovingLineGraph& graph{MakeGraph(5, 0.5F)};
    const auto positions{Line(graph).positions()};
    ASSERT_EQ(positions.size(), 5U);
    for (std::size_t i{0}; i < positions.size(); ++i) {
        // Five points have four gaps between them, so x runs 0, 0.25, 0.5, 0.75, 1.
        EXPECT_FLOAT_EQ(positions[i].x, static_cast<float>(i) / 4.0F);
        EXPECT_FLOAT_EQ(positions[i].y, 0.5F);
    }
    EXPECT_FALSE(graph.ThereIsValueToBeUpdatedToGraph());
    // The first argument is a point index, scaled as above (2 / 4 = 0.5); the height passes
    // through unchanged.
    EXPECT_EQ(graph.PercentageToGraphVector(2.0F, 0.3F), (engine::Vector2{0.5F, 0.3F}));
}

TEST_F(MovingLineGraphTest, AddingScrollsRightAlignedAndReturnsWhatFellOff) {
    MovingLineGraph& graph{MakeGraph(100)};
    for (int i{0}; i < 100; ++i) {
        // -1 means that nothing fell off. It has to differ from 0, which is a real value here: the
        // very first one stored.
        EXPECT_EQ(graph.AddToQueue(static_cast<float>(i) / 100.0F, false, false), -1.0F);
    }
    EXPECT_TRUE(graph.ThereIsValueToBeUpdatedToGraph());
    EXPECT_FLOAT_EQ(graph.AddToQueue(0.999F, false, false), 0.0F) << "the 101st add returns the first value";
    EXPECT_FLOAT_EQ(graph.AddToQueue(0.5F, false, false), 0.01F);

    // A start height other than zero makes points that no value has reached easy to tell from
    // drawn ones.
    MovingLineGraph& small{MakeGraph(4, 0.25F)};
    small.AddToQueue(0.6F, false, false);
    small.AddToQueueThenUpdate(0.8F);
    EXPECT_EQ(Ys(small), (std::vector<float>{0.25F, 0.25F, 0.6F, 0.8F})) << "points left of the values stay";
    EXPECT_FALSE(small.ThereIsValueToBeUpdatedToGraph());
    // With these three adds the graph has seen five values for four points, so 0.6 drops out and
    // 0.8, 0.1, 0.2, 0.3 remain. The line still shows the earlier picture.
    small.AddToQueue(0.1F, false, false);
    small.AddToQueue(0.2F, false, false);
    small.AddToQueue(0.3F, false, false);
    small.UpdateGraph(7);
    EXPECT_EQ(Ys(small), (std::vector<float>{0.25F, 0.25F, 0.6F, 0.8F})) << "an unknown method draws nothing";
    small.UpdateGraph(1);
    EXPECT_EQ(Ys(small), (std::vector<float>{0.8F, 0.1F, 0.2F, 0.3F}));
}

TEST_F(MovingLineGraphTest, OverlapReturnsTheOldestKeptValueOnceFull) {
    MovingLineGraph& graph{MakeGraph(3)};
    // The second argument turns on overlap: the return value is then the oldest value still held,
    // not one that was dropped. The third add fills the graph and already returns 0.1, where a
    // plain add would return -1. Chained parts rely on this to share a point.
    EXPECT_EQ(graph.AddToQueue(0.1F, true, false), -1.0F);
    EXPECT_EQ(graph.AddToQueue(0.2F, true, false), -1.0F);
    EXPECT_FLOAT_EQ(graph.AddToQueue(0.3F, true, false), 0.1F) << "full: the oldest, kept";
    EXPECT_FLOAT_EQ(graph.AddToQueue(0.4F, true, false), 0.2F);
    EXPECT_EQ(Values(graph), (std::vector<float>{0.2F, 0.3F, 0.4F}));
}

TEST_F(MovingLineGraphTest, AssignArrReplacesMergesOrAppendsInListModeOnly) {
    // With four points, a list that would overflow keeps its first (4 - size of arr) values. Three
    // held plus two new makes five, so 0.1 and 0.2 stay, 0.3 is lost and the new pair follows.
    static const struct {
        const char* name;
        std::vector<float> before;
        std::vector<float> arr;
        std::vector<float> after;
    } cases[] = {
        {"as many values as points replace the curve",
         {0.1F, 0.2F},
         {0.5F, 0.6F, 0.7F, 0.8F},
         {0.5F, 0.6F, 0.7F, 0.8F}},
        {"overflow keeps the first values and replaces the rest",
         {0.1F, 0.2F, 0.3F, 0.4F},
         {0.8F, 0.9F},
         {0.1F, 0.2F, 0.8F, 0.9F}},
        {"overflow of a part-filled list", {0.1F, 0.2F, 0.3F}, {0.8F, 0.9F}, {0.1F, 0.2F, 0.8F, 0.9F}},
        {"room left: appended", {0.1F}, {0.8F, 0.9F}, {0.1F, 0.8F, 0.9F}},
        {"more values than points: the newest", {}, {0.1F, 0.2F, 0.3F, 0.4F, 0.5F}, {0.2F, 0.3F, 0.4F, 0.5F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovingLineGraph& graph{MakeGraph(4, 0.0F, true)};
        for (const float v : c.before) {
            graph.AddToQueue(v, false, false);
        }
        graph.AssignArr(c.arr);
        EXPECT_EQ(Values(graph), c.after);
        // Values sit at the right end, so the free points on the left keep the start height: three
        // values give one leading zero.
        std::vector<float> shown(4 - c.after.size(), 0.0F);
        shown.insert(shown.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(Ys(graph), shown) << "redrawn at once";
    }
    MovingLineGraph& queue{MakeGraph(4, 0.0F, false)};
    queue.AddToQueue(0.3F, false, false);
    const std::vector<float> arr{0.5F, 0.6F, 0.7F, 0.8F};
    // In queue mode the array is not stored, but the call still draws the 0.3 that was waiting.
    queue.AssignArr(arr);
    EXPECT_EQ(Values(queue), (std::vector<float>{0.3F})) << "a queue only redraws";
    EXPECT_EQ(Ys(queue), (std::vector<float>{0.0F, 0.0F, 0.0F, 0.3F}));
}

TEST_F(MovingLineGraphTest, AddsDuringARedrawAreRefusedAndLost) {
    ReentrantGraph& graph{MakeGraph<ReentrantGraph>(3)};
    graph.AddToQueue(0.2F, false, false);
    graph.UpdateGraph(0);
    // A refused add answers -1, the same as an accepted add that pushes nothing out. Only the held
    // values, checked next, show that 0.9 was lost.
    EXPECT_EQ(graph.answers, (std::vector<float>{-1.0F}));
    EXPECT_EQ(Values(graph), (std::vector<float>{0.2F}));
    EXPECT_FALSE(graph.UpdatingGraph());
    EXPECT_FALSE(graph.ThereIsValueToBeUpdatedToGraph());
    EXPECT_EQ(graph.AddToQueue(0.4F, false, false), -1.0F);
    EXPECT_EQ(Values(graph), (std::vector<float>{0.2F, 0.4F})) << "accepted again after the redraw";
}

class PartitionedGraphTest : public MovingLineGraphTest {
protected:
    PartitionedMovingLineGraph& MakeChain(const std::vector<int>& sizes, bool list = false) {
        engine::WeakRef<PartitionedMovingLineGraph> made;
        {
            // Stays open until the list of parts is complete; MakeGraph opens a scope of its own
            // inside it for each part.
            const engine::BuildScope build;
            engine::GameObject* object{engine::GameObject::Create("Chain")};
            object->AddComponent<engine::RectTransform>()->sizeDelta = engine::Vector2{2000.0F, 100.0F};
            object->AddComponent<engine::HorizontalLayoutGroup>();
            PartitionedMovingLineGraph* chain{object->AddComponent<PartitionedMovingLineGraph>()};
            for (const int size : sizes) {
                // Sizes are given newest part first, and the parts become children of the chain's
                // object.
                chain->movingLineGraphs.emplace_back(&MakeGraph(size, 0.0F, list, object));
            }
            made = chain;
        }
        return *made.get();
    }
    static MovingLineGraph& Part(PartitionedMovingLineGraph& chain, std::size_t i) {
        return *chain.movingLineGraphs[i].get();
    }
};

TEST_F(PartitionedGraphTest, PartsOverlapByAThousandthOfTheWidth) {
    PartitionedMovingLineGraph& chain{MakeChain({3, 3})};
    // The chain is 2000 wide, so a thousandth is 2; the negative spacing pulls neighbours over
    // each other.
    EXPECT_FLOAT_EQ(chain.gameObject().GetComponent<engine::HorizontalLayoutGroup>()->spacing, -2.0F);
}

TEST_F(PartitionedGraphTest, AFullPartHandsItsOldestValueOnAndKeepsIt) {
    PartitionedMovingLineGraph& chain{MakeChain({3, 3, 3})};
    for (int i{1}; i <= 4; ++i) {
        // The third add fills part 0, which then returns 0.1 for part 1; the fourth returns 0.2.
        // Part 1 holds two of three values and answers -1, so nothing goes further.
        chain.AddToQueue(static_cast<float>(i) / 10.0F);
    }
    EXPECT_EQ(Values(Part(chain, 1)), (std::vector<float>{0.1F, 0.2F}));
    EXPECT_TRUE(Values(Part(chain, 2)).empty()) << "a part not yet full stops the chain";
    for (int i{5}; i <= 7; ++i) {
        // Adding 0.5 hands 0.3 to part 1, which is now full and hands 0.1 to part 2. Two more adds
        // move each part on by one value per add.
        chain.AddToQueue(static_cast<float>(i) / 10.0F);
    }
    EXPECT_EQ(Values(Part(chain, 0)), (std::vector<float>{0.5F, 0.6F, 0.7F}));
    EXPECT_EQ(Values(Part(chain, 1)), (std::vector<float>{0.3F, 0.4F, 0.5F})) << "shares 0.5 with part 0";
    EXPECT_EQ(Values(Part(chain, 2)), (std::vector<float>{0.1F, 0.2F, 0.3F})) << "shares 0.3 with part 1";
    EXPECT_TRUE(Part(chain, 2).ThereIsValueToBeUpdatedToGraph());
    chain.UpdateGraph();
    for (std::size_t i{0}; i < 3; ++i) {
        EXPECT_FALSE(Part(chain, i).ThereIsValueToBeUpdatedToGraph());
    }
    EXPECT_EQ(Ys(Part(chain, 1)), (std::vector<float>{0.3F, 0.4F, 0.5F}));
}

TEST_F(PartitionedGraphTest, InsertToQueueSplitsOneSecondIntoThreeJoinedParts) {
    PartitionedMovingLineGraph& chain{MakeChain({101, 101, 50, 10}, true)};
    std::vector<float> second(250);
    // Each value equals its index, so the ends of a part show directly which samples it received.
    std::iota(second.begin(), second.end(), 0.0F);
    chain.InsertToQueue(second);
    const auto& part0{Part(chain, 0).values()};
    const auto& part1{Part(chain, 1).values()};
    const auto& part2{Part(chain, 2).values()};
    // The three sizes add up to 252 for 250 samples, because samples 49 and 149 are each held by
    // two neighbouring parts.
    ASSERT_EQ(part0.size(), 101U);
    ASSERT_EQ(part1.size(), 101U);
    ASSERT_EQ(part2.size(), 50U);
    EXPECT_EQ(part2.front(), 0.0F);
    EXPECT_EQ(part2.back(), 49.0F);
    EXPECT_EQ(part1.front(), 49.0F) << "joined to part 2";
    EXPECT_EQ(part1.back(), 149.0F);
    EXPECT_EQ(part0.front(), 149.0F) << "joined to part 1";
    EXPECT_EQ(part0.back(), 249.0F);
    EXPECT_TRUE(Part(chain, 3).values().empty()) << "parts after the third are not touched";

    // Cleared so that the next check can only match a message from the call that follows.
    log().sink().Clear();
    chain.InsertToQueue(std::vector<float>(100, 0.0F));
    EXPECT_TRUE(log().Has("A partitioned line graph takes 250 values at once, not 100: Chain"));
    PartitionedMovingLineGraph& shortChain{MakeChain({101, 101}, true)};
    // The length is right this time, so the message is about the number of parts.
    shortChain.InsertToQueue(second);
    EXPECT_TRUE(log().Has("A partitioned line graph needs three parts to insert into: Chain"));
}

}  // namespace
