#pragma once

namespace engine {

class LayoutKey;
class RectTransform;

// Runs the layout of a GUI tree: sizes are gathered bottom-up and applied
// top-down, first for widths, then for heights (a wrapped text's height
// depends on the width it got). In the layout phase the GUI lays out every
// canvas whose tree changed since its last layout (see AddTreeInputs);
// ForceRebuildLayoutImmediate does it at once for one subtree, for code that
// reads sizes right after changing content.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    // Every frame's layout phase finds the trees that changed by itself, so marking asks for nothing more.
    static void MarkLayoutForRebuild(RectTransform& root) { (void)root; }
    // Adds to `key` everything a layout of the tree under `root` reads: the rect transforms' fields and
    // activity, each layout source's and fitter's inputs and the children in order. Inactive objects add only
    // that they are inactive, as the layout skips them.
    static void AddTreeInputs(RectTransform& root, LayoutKey& key);
};

}  // namespace engine
