/*
 * Changes one thing in a settled column of rows and compares the next frame with a layout forced
 * by hand, so that skipping unchanged trees cannot hide a pass that was needed. The tests edit the
 * components directly and leave it to RunFrame to notice. A counting layout source shows the other
 * side: how many calculations unchanged frames cost, with and without its inputs in the layout
 * key. The last test covers a layout that comes right only in a second frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gui/ContentSizeFitter.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/LayoutKey.h"
#include "engine/gui/LayoutRebuilder.h"
#include "engine/gui/Text.h"
#include "tests/engine/gui/GuiTest.h"

namespace engine {
namespace {

// A layout source that counts how often the layout asks it for its sizes. One that says what it reads lets an
// unchanged tree be skipped; one that does not keeps its tree laid out every frame.
class CountingSource final : public UIBehaviour, public ILayoutElement {
public:
    bool saysWhatItReads{true};
    float width{60.0F};
    int calculations{0};

    void CalculateLayoutInputHorizontal() override { ++calculations; }
    float layoutPreferredWidth() const override { return width; }
    bool layoutSourceActive() const override { return isActiveAndEnabled(); }
    // Whatever the source's sizes depend on has to go into the key; a value left out could change
    // without a new layout. Here width is the one such value.
    void AddLayoutInputs(LayoutKey& key) override {
        if (saysWhatItReads) {
            key.Add(width);
        } else {
            ILayoutElement::AddLayoutInputs(key);
        }
    }
};

// A column of rows of cells, three levels below the canvas, sized by its content: a change in a cell moves the
// cells beside it, its row and the column.
struct Tree {
    explicit Tree(GameObject& canvas) {
        RectTransform& columnRect{GuiTest::Place(canvas, "Column", Vector2{400, 600}, Vector2{10, 10})};
        column = columnRect.gameObject().AddComponent<VerticalLayoutGroup>();
        column->childControlWidth = true;
        column->childControlHeight = true;
        column->childForceExpandWidth = false;
        column->childForceExpandHeight = false;
        auto* fitter = columnRect.gameObject().AddComponent<ContentSizeFitter>();
        fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        // Cells are numbered across both rows, so cells[r * 3 + c] is cell c of row r: cells[4] is
        // the middle cell of the second row. Three cells make a row 3 * 50 + 2 * 5 = 160 wide.
        for (int r{0}; r < 2; ++r) {
            RectTransform& rowRect{GuiFactory::CreateObject("Row" + std::to_string(r), column->gameObject())};
            auto* row = rowRect.gameObject().AddComponent<HorizontalLayoutGroup>();
            row->childControlWidth = true;
            row->childControlHeight = true;
            row->childForceExpandWidth = false;
            row->childForceExpandHeight = false;
            row->spacing = 5;
            rows.push_back(row);
            for (int c{0}; c < 3; ++c) {
                RectTransform& cell{GuiFactory::CreateObject("Cell" + std::to_string(c), rowRect.gameObject())};
                auto* element = cell.gameObject().AddComponent<LayoutElement>();
                element->preferredWidth = 50;
                element->preferredHeight = 30;
                cells.push_back(element);
            }
        }
        // The label is the fourth child of the second row and takes its width from its text,
        // unlike the fixed 50 of the cells. That makes a reordering in this row visible in the
        // rectangles.
        label = &GuiFactory::CreateText(rows[1]->gameObject(), "Label", "four", 20);
    }

    // Every rectangle of the tree and its place, in tree order.
    std::vector<Rect> Rects() const {
        // The local position goes in as a second entry without size, because rect() is relative to
        // the object itself and would not show a pure move.
        std::vector<Rect> rects;
        const std::function<void(const RectTransform&)> add = [&](const RectTransform& rect) {
            rects.push_back(rect.rect());
            rects.push_back(Rect{rect.localPosition().x, rect.localPosition().y, 0, 0});
            for (const RectTransform* child : rect.companions().children) {
                add(*child);
            }
        };
        add(column->rectTransform());
        return rects;
    }

    VerticalLayoutGroup* column{nullptr};
    std::vector<HorizontalLayoutGroup*> rows;
    std::vector<LayoutElement*> cells;
    Text* label{nullptr};
};

class LayoutChangesTest : public GuiTest {
protected:
    LayoutChangesTest() : tree{root()} {}

    Tree tree;
};

TEST_F(LayoutChangesTest, AChangeDeepInATreeIsLaidOutInTheSameFrame) {
    static const struct {
        const char* name;
        std::function<void(Tree&)> change;
    } cases[]{
        {"a layout element's preferred width", [](Tree& t) { t.cells[4]->preferredWidth = 90; }},
        {"a layout element switched off", [](Tree& t) { t.cells[4]->SetEnabled(false); }},
        {"an object switched off", [](Tree& t) { t.cells[1]->gameObject().SetActive(false); }},
        {"a text", [](Tree& t) { t.label->SetText("a much longer label"); }},
        {"a text's size", [](Tree& t) { t.label->SetFontSize(40); }},
        {"a row's spacing", [](Tree& t) { t.rows[1]->spacing = 25; }},
        {"a row's padding", [](Tree& t) { t.rows[0]->padding.left = 20; }},
        {"a cell's own size",
         [](Tree& t) {
             // Only a row that leaves widths alone reads the cell's own size, so control is
             // switched off and laid out first; the edit to sizeDelta then comes on top of that.
             t.rows[0]->childControlWidth = false;
             LayoutRebuilder::ForceRebuildLayoutImmediate(t.column->rectTransform());
             t.cells[0]->rectTransform().sizeDelta.x = 120;
         }},
        {"a new cell", [](Tree& t) { GuiFactory::CreateObject("New", t.rows[0]->gameObject()); }},
        {"cells reordered", [](Tree& t) { t.cells[3]->gameObject().SetAsLastSibling(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a tree of its own; the trees before it are switched off.
        tree.column->gameObject().SetActive(false);
        Tree t{root()};
        RunFrame();
        RunFrame();
        const std::vector<Rect> before{t.Rects()};
        c.change(t);
        RunFrame();
        const std::vector<Rect> laidOut{t.Rects()};
        // Without this check a change that moves nothing would pass the comparison below
        // unnoticed.
        EXPECT_NE(laidOut, before) << "the change moves something";
        // Repeated passes let a size that depends on an earlier pass come to rest.
        for (int pass{0}; pass < 3; ++pass) {
            LayoutRebuilder::ForceRebuildLayoutImmediate(t.column->rectTransform());
        }
        EXPECT_EQ(laidOut, t.Rects()) << "the frame laid out what a whole layout gives";
        // Hands over the new column, so that the next case switches this tree off; the other
        // pointers in tree stay with the first one.
        tree.column = t.column;
    }
}

TEST_F(LayoutChangesTest, AnUnchangedTreeIsNotLaidOutAgainUnlessASourceCannotSayWhatItReads) {
    auto* counting = tree.label->gameObject().AddComponent<CountingSource>();
    RunFrame();
    RunFrame();
    const int settled{counting->calculations};
    for (int i{0}; i < 5; ++i) {
        RunFrame();
    }
    EXPECT_EQ(counting->calculations, settled) << "five unchanged frames";
    counting->width = 80;
    RunFrame();
    EXPECT_GT(counting->calculations, settled) << "its own change";
    EXPECT_FLOAT_EQ(tree.label->rectTransform().rect().width, 80);

    counting->saysWhatItReads = false;
    RunFrame();
    // Counted after the frame that follows the switch, so the five frames below account for
    // exactly five calculations, one a frame.
    const int unknown{counting->calculations};
    for (int i{0}; i < 5; ++i) {
        RunFrame();
    }
    EXPECT_EQ(counting->calculations, unknown + 5) << "laid out every frame";
}

TEST_F(LayoutChangesTest, ALayoutThatNeedsASecondPassGetsItAsEveryFrameDidBefore) {
    // The row does not size its cells, so it reads a cell's own width, which the cell's fitter sets only after
    // the row has read it: the row is right one frame later.
    tree.rows[0]->childControlWidth = false;
    RectTransform& cell{tree.cells[0]->rectTransform()};
    auto* fitter = cell.gameObject().AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    RunFrame();
    RunFrame();
    RunFrame();
    tree.cells[0]->preferredWidth = 140;
    RunFrame();
    RunFrame();
    EXPECT_FLOAT_EQ(cell.rect().width, 140);
    // Positions are those of the pivots: half of 140, the spacing, then half of the next cell's
    // own width of 100. Its preferred 50 plays no part, as the row does not control widths.
    EXPECT_FLOAT_EQ(tree.cells[1]->rectTransform().localPosition().x - cell.localPosition().x, 70 + 5 + 50)
        << "the next cell moved over";
}

}  // namespace
}  // namespace engine
