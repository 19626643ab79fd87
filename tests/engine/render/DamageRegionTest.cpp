/*
 * Checks the set of rectangles that stands for the changed part of a target. A region is reset to
 * a target size, takes rectangles one at a time and keeps them snapped, clipped and free of
 * overlap. Merging may cover more than was added but not less, and a region that covers most of
 * the target turns into the whole of it. Covers and ExpectDisjoint test coverage and overlap from
 * outside.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/render/DamageRegion.h"

namespace engine {
namespace {

bool Covers(const DamageRegion& region, const Rect& r) {
    // Every whole pixel of r lies in one of the region's rectangles.
    for (float y{r.yMin()}; y < r.yMax(); y += 1.0F) {
        // Steps by whole pixels from the corner, so r has to lie on whole coordinates. Testing the
        // centre avoids the question of which rectangle owns a shared edge.
        for (float x{r.xMin()}; x < r.xMax(); x += 1.0F) {
            bool inside{false};
            for (const Rect& d : region.rects()) {
                inside = inside || d.Contains(Vector2{x + 0.5F, y + 0.5F});
            }
            if (!inside) {
                return false;
            }
        }
    }
    return true;
}

void ExpectDisjoint(const DamageRegion& region) {
    const auto rects{region.rects()};
    for (std::size_t i{0}; i < rects.size(); ++i) {
        for (std::size_t j{i + 1}; j < rects.size(); ++j) {
            EXPECT_FALSE(rects[i].Overlaps(rects[j])) << i << " and " << j;
        }
    }
}

TEST(DamageRegionTest, SnapsOutwardsToWholePixelsInsideTheTarget) {
    const float nan{std::numeric_limits<float>::quiet_NaN()};
    // Edges move outwards: 10.2 to 15.3 becomes 10 to 16, which is 6 wide, and 20.7 to 20.9 fills
    // the row from 20 to 21.
    static const struct {
        const char* name;
        Rect added;
        std::vector<Rect> expected;
    } cases[]{
        {"fractions grow to whole pixels", Rect{10.2F, 20.7F, 5.1F, 0.2F}, {Rect{10, 20, 6, 1}}},
        {"clamped to the target", Rect{-50, 90, 100, 40}, {Rect{0, 90, 50, 10}}},
        {"outside the target", Rect{300, 10, 5, 5}, {}},
        {"empty", Rect{10, 10, 0, 5}, {}},
        {"an edge that is not a number reaches across", Rect{nan, 10, 5, 5}, {Rect{0, 10, 200, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRegion region;
        region.Reset(200, 100);
        region.Add(c.added);
        EXPECT_EQ(std::vector<Rect>(region.rects().begin(), region.rects().end()), c.expected);
        EXPECT_EQ(region.IsEmpty(), c.expected.empty());
    }
}

TEST(DamageRegionTest, MergesWhatOverlapsOrContinuesAndKeepsTheRestApart) {
    DamageRegion region;
    region.Reset(1000, 1000);
    region.Add(Rect{0, 0, 10, 10});
    region.Add(Rect{100, 0, 10, 10});
    EXPECT_EQ(region.rects().size(), 2U) << "far apart";
    // The ends meet at x 10 on the same rows, so the union from 0 to 30 adds no pixel that was not
    // asked for.
    region.Add(Rect{10, 0, 20, 10});
    EXPECT_EQ(region.rects().size(), 2U) << "continues the first on the same rows";
    EXPECT_TRUE(Covers(region, Rect{0, 0, 30, 10}));
    // A rectangle bridging both merges all three, and the union takes what
    // it newly overlaps too.
    region.Add(Rect{20, 5, 85, 2});
    ASSERT_EQ(region.rects().size(), 1U);
    EXPECT_EQ(region.rects()[0], (Rect{0, 0, 110, 10}));
}

TEST(DamageRegionTest, ManyRectanglesStayFewAndCoverEverythingAdded) {
    DamageRegion region;
    region.Reset(1920, 1200);
    std::vector<Rect> added;
    // Forty labels spread over the screen, none touching another.
    for (int i{0}; i < 40; ++i) {
        const Rect r{static_cast<float>(40 + (i % 8) * 230), static_cast<float>(30 + (i / 8) * 220), 60.0F, 20.0F};
        added.push_back(r);
        region.Add(r);
        // Checked after every Add, since a merge on the way could grow into a neighbour.
        ExpectDisjoint(region);
    }
    EXPECT_LE(region.rects().size(), DamageRegion::MaxRects);
    EXPECT_FALSE(region.IsFull());
    for (const Rect& r : added) {
        EXPECT_TRUE(Covers(region, r)) << r.x << "," << r.y;
    }
}

TEST(DamageRegionTest, MostOfTheTargetBecomesAllOfIt) {
    DamageRegion region;
    region.Reset(100, 100);
    region.Add(Rect{0, 0, 100, 55});
    EXPECT_FALSE(region.IsFull());
    // 55 of 100 rows are not enough, 10 more are. Full then lasts until Reset, even when a small
    // rectangle is added.
    region.Add(Rect{0, 70, 100, 10});
    ASSERT_TRUE(region.IsFull());
    ASSERT_EQ(region.rects().size(), 1U);
    EXPECT_EQ(region.rects()[0], (Rect{0, 0, 100, 100}));
    region.Add(Rect{5, 5, 1, 1});
    EXPECT_TRUE(region.IsFull());
    region.Reset(100, 100);
    EXPECT_TRUE(region.IsEmpty());
}

}  // namespace
}  // namespace engine
