#pragma once

namespace engine {

class RectTransform;

// Runs the layout of a GUI tree: sizes are gathered bottom-up and applied
// top-down, first for widths, then for heights (a wrapped text's height
// depends on the width it got). The GUI lays out every canvas once per frame
// in the layout phase; ForceRebuildLayoutImmediate does it at once for one
// subtree, for code that reads sizes right after changing content.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    // Every frame's layout pass rebuilds everything, so marking only asks for what happens anyway.
    static void MarkLayoutForRebuild(RectTransform& root) { (void)root; }
};

}  // namespace engine
