/*
 * Checks where layout groups put their children and what sizes they give them, against numbers
 * worked out by hand. Each test builds a row or a column under the canvas, sets the group's
 * switches, runs a frame and reads the rectangles back. The fixture's rows are 500 x 200, and
 * InParent turns a child's rectangle into distances from the row's bottom-left corner. Sizes come
 * from the child itself or, once the group controls them, from layout elements and measured texts.
 * A forced rebuild replaces the frame where a result is needed at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/ContentSizeFitter.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/LayoutRebuilder.h"
#include "engine/gui/LayoutUtility.h"
#include "engine/gui/Text.h"
#include "engine/render/FallbackTextMeasurer.h"
#include "tests/engine/gui/GuiTest.h"

namespace engine {
namespace {

class LayoutTest : public GuiTest {
protected:
    // A 500 x 200 row at the canvas's bottom-left corner.
    HorizontalLayoutGroup& Row() {
        // Place takes the centre: 250, 100 less half of 500 x 200 puts the corner at 0, 0.
        RectTransform& rect{Place(root(), "Row", Vector2{250, 100}, Vector2{500, 200})};
        return *rect.gameObject().AddComponent<HorizontalLayoutGroup>();
    }
    static RectTransform& Child(GameObject& parent, const char* name, Vector2 size) {
        return GuiFactory::CreateObject(name, parent, size);
    }
    // A child's rectangle in its parent's space, from the parent's bottom-left.
    static Rect InParent(const RectTransform& child) {
        // rect() counts from the object's own pivot, and localPosition gives the child's pivot
        // from the parent's. With centred pivots a child 100 wide at local x −190 in the 500 wide
        // row gives −190 − 50 + 250 = 10.
        const Rect parent{child.parentRect()};
        const Vector2 at{child.localPosition()};
        const Rect own{child.rect()};
        return Rect{at.x + own.x - parent.x, at.y + own.y - parent.y, own.width, own.height};
    }
};

TEST_F(LayoutTest, RowPlacesChildrenWithPaddingSpacingAndAlignment) {
    // y counts upwards, so the first child at the top sits at 200 − 30 − 50 = 120. Centred, the
    // 470 between the side paddings less 165 of content leaves 305: half of it plus the left 10
    // gives 162.5. With force expand each cell grows by 152.5, so the second starts at 10 + 252.5
    // + 5 = 267.5.
    static const struct {
        const char* name;
        TextAnchor alignment;
        bool forceExpandWidth;
        Rect first;
        Rect second;
    } cases[] = {
        // Children 100 x 50 and 60 x 80; padding left 10, right 20, top 30, bottom 40; spacing 5.
        {"upper left", TextAnchor::UpperLeft, false, {10, 120, 100, 50}, {115, 90, 60, 80}},
        {"middle center", TextAnchor::MiddleCenter, false, {162.5F, 80, 100, 50}, {267.5F, 65, 60, 80}},
        {"lower right", TextAnchor::LowerRight, false, {315, 40, 100, 50}, {420, 40, 60, 80}},
        // Spare width 305 shared by the two cells; each child sits at its cell's start (alignment left).
        {"force expand shares the spare room", TextAnchor::UpperLeft, true, {10, 120, 100, 50}, {267.5F, 90, 60, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HorizontalLayoutGroup& row{Row()};
        row.padding = RectOffset{10, 20, 30, 40};
        row.spacing = 5;
        row.childAlignment = c.alignment;
        row.childForceExpandWidth = c.forceExpandWidth;
        row.childForceExpandHeight = false;
        RectTransform& first{Child(row.gameObject(), "First", Vector2{100, 50})};
        RectTransform& second{Child(row.gameObject(), "Second", Vector2{60, 80})};
        RunFrame();
        EXPECT_EQ(InParent(first), c.first);
        EXPECT_EQ(InParent(second), c.second);
        // Takes the row out before the next case puts its own in the same place; first and second
        // are gone after this.
        Object::DestroyImmediate(row.gameObject());
    }
}

TEST_F(LayoutTest, ControlledSizesComeFromLayoutElementsAndFlexibleShares) {
    HorizontalLayoutGroup& row{Row()};
    row.childControlWidth = true;
    row.childControlHeight = true;
    row.childForceExpandWidth = false;
    row.childForceExpandHeight = false;
    row.spacing = 10;
    // The 1 x 1 start sizes cannot be mistaken for a result.
    RectTransform& fixed{Child(row.gameObject(), "Fixed", Vector2{1, 1})};
    LayoutElement* fixedSize{fixed.gameObject().AddComponent<LayoutElement>()};
    fixedSize->preferredWidth = 120;
    fixedSize->preferredHeight = 40;
    RectTransform& grows{Child(row.gameObject(), "Grows", Vector2{1, 1})};
    LayoutElement* growing{grows.gameObject().AddComponent<LayoutElement>()};
    growing->minWidth = 50;
    growing->flexibleWidth = 1;
    growing->flexibleHeight = 1;
    RectTransform& ignored{Child(row.gameObject(), "Ignored", Vector2{33, 33})};
    ignored.gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;
    RectTransform& hidden{Child(row.gameObject(), "Hidden", Vector2{70, 70})};
    hidden.gameObject().SetActive(false);
    RunFrame();

    // The shorter child stays at the top: 200 − 40 = 160.
    EXPECT_EQ(InParent(fixed), (Rect{0, 160, 120, 40}));
    // 500 − 120 − 10 spacing = 370 for the flexible child, the whole height too.
    EXPECT_EQ(InParent(grows), (Rect{130, 0, 370, 200}));
    EXPECT_EQ(ignored.sizeDelta, (Vector2{33, 33})) << "a child that ignores layout keeps its own size";

    // The row reports what its children need: at least 0 + 10 + 50 wide, 120 + 10 + 50 preferably.
    const RectTransform& rowRect{row.rectTransform()};
    // One spacing only: the ignored and the hidden child take neither room nor a gap. The growing
    // child sets no preferred width, so its minimum of 50 counts in the preferred sum too.
    EXPECT_FLOAT_EQ(LayoutUtility::GetMinWidth(rowRect), 60);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rowRect), 180);
    EXPECT_FLOAT_EQ(LayoutUtility::GetFlexibleWidth(rowRect), 1);
    // Across the row the largest child counts, not the sum.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(rowRect), 40);
}

TEST_F(LayoutTest, ShrinksFromPreferredTowardsMinimumWhenSpaceIsShort) {
    HorizontalLayoutGroup& row{Row()};
    row.childControlWidth = true;
    row.childForceExpandWidth = false;
    for (const char* name : {"A", "B"}) {
        LayoutElement* element{Child(row.gameObject(), name, Vector2{1, 1}).gameObject().AddComponent<LayoutElement>()};
        element->minWidth = 100;
        element->preferredWidth = 400;
    }
    RunFrame();
    // 500 lies halfway between the minimum 200 and the preferred 800: each child gets 100 + (400 − 100) / 2.
    const auto& children{row.rectTransform().companions().children};
    // The indexing below needs both children.
    ASSERT_EQ(children.size(), 2U);
    EXPECT_FLOAT_EQ(children[0]->rect().width, 250);
    EXPECT_FLOAT_EQ(children[1]->rect().width, 250);
}

TEST_F(LayoutTest, ColumnOfTextsTakesTheirMeasuredHeightsAndAFitterGrowsWithThem) {
    RectTransform& column{Place(root(), "Column", Vector2{200, 600}, Vector2{400, 10})};
    // With the pivot on the top edge the fitter's growth goes downwards and the top stays put.
    column.pivot = Vector2{0.5F, 1.0F};
    VerticalLayoutGroup* group{column.gameObject().AddComponent<VerticalLayoutGroup>()};
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandHeight = false;
    group->padding = RectOffset{0, 0, 10, 10};
    group->spacing = 4;
    ContentSizeFitter* fitter{column.gameObject().AddComponent<ContentSizeFitter>()};
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    // Fallback measurer: 0.5 em per character, lines of 1.2 em. At 20 px, 400 wide holds 40 characters.
    Text& shortText{GuiFactory::CreateText(column.gameObject(), "Short", "Hello", 20)};
    Text& longText{GuiFactory::CreateText(column.gameObject(), "Long",
                                          "one two three four five six seven eight nine ten eleven", 20)};
    // Widths have to be known before heights: the long text has 55 characters, 550 px in one line,
    // and takes its second line only because the column is 400 wide.
    RunFrame();
    EXPECT_FLOAT_EQ(shortText.preferredWidth(), 50);
    EXPECT_FLOAT_EQ(shortText.rectTransform().rect().height, 24) << "one line";
    EXPECT_FLOAT_EQ(longText.rectTransform().rect().height, 48) << "wrapped to two lines at the column's width";
    EXPECT_FLOAT_EQ(longText.rectTransform().rect().width, 400);
    EXPECT_FLOAT_EQ(column.rect().height, 10 + 24 + 4 + 48 + 10);

    // A new text is measured within the same frame when the caller forces the layout.
    longText.SetText("short now");
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    EXPECT_FLOAT_EQ(longText.rectTransform().rect().height, 24);
    EXPECT_FLOAT_EQ(column.rect().height, 10 + 24 + 4 + 24 + 10);
}

TEST_F(LayoutTest, FlippingChildControlRelaysOutInTheNextFrame) {
    HorizontalLayoutGroup& row{Row()};
    row.childForceExpandWidth = false;
    RectTransform& child{Child(row.gameObject(), "Child", Vector2{80, 80})};
    child.gameObject().AddComponent<LayoutElement>()->preferredWidth = 150;
    RunFrame();
    EXPECT_FLOAT_EQ(child.rect().width, 80) << "not controlled: the child's own width";
    row.childControlWidth = true;
    RunFrame();
    EXPECT_FLOAT_EQ(child.rect().width, 150);
    row.childControlWidth = false;
    // Once control is given back the row reads the child's own width again, so the 90 written here
    // must survive the frame.
    child.sizeDelta.x = 90;
    RunFrame();
    EXPECT_FLOAT_EQ(child.rect().width, 90);
}

TEST_F(LayoutTest, SiblingOrderDecidesThePlaceInTheRow) {
    HorizontalLayoutGroup& row{Row()};
    row.childForceExpandWidth = false;
    RectTransform& a{Child(row.gameObject(), "A", Vector2{100, 10})};
    RectTransform& b{Child(row.gameObject(), "B", Vector2{100, 10})};
    RunFrame();
    // Both are 100 wide, so their pivots compare like their places.
    EXPECT_LT(a.localPosition().x, b.localPosition().x);
    a.gameObject().SetAsLastSibling();
    RunFrame();
    EXPECT_GT(a.localPosition().x, b.localPosition().x);
    // Reversed, the last sibling comes first, which puts a in front again.
    row.reverseArrangement = true;
    RunFrame();
    EXPECT_LT(a.localPosition().x, b.localPosition().x);
}

}  // namespace
}  // namespace engine
