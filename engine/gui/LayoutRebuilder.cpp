/*
 * Lays out a tree of rect transforms, finishing the width before starting the height, with sizes
 * gathered upwards and places handed downwards on each axis. AddTreeInputs walks the same tree and
 * feeds what such a pass reads into a key, so that equal keys can stand for an unchanged tree. All
 * the walks stop at an inactive object and leave out its whole subtree.
 */
#include "engine/gui/LayoutRebuilder.h"

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/gui/AspectRatioFitter.h"
#include "engine/gui/ContentSizeFitter.h"
#include "engine/gui/ILayoutElement.h"
#include "engine/gui/LayoutGroup.h"
#include "engine/gui/LayoutKey.h"
#include "engine/gui/RectTransform.h"

namespace engine {

namespace {

// Children before parents: a parent's totals are made of its children's sizes.
void Calculate(RectTransform& rect, int axis) {
    if (!rect.gameObject().activeInHierarchy()) {
        return;
    }
    const RectTransform::Companions& companions{rect.companions()};
    for (RectTransform* child : companions.children) {
        Calculate(*child, axis);
    }
    // Comes after the recursion, so the sources on this object can read totals their children have
    // just computed.
    for (ILayoutElement* source : companions.layoutSources) {
        if (!source->layoutSourceActive()) {
            continue;
        }
        if (axis == 0) {
            source->CalculateLayoutInputHorizontal();
        } else {
            source->CalculateLayoutInputVertical();
        }
    }
}

// Parents before children: a child's place depends on the size its parent got.
// On one object the fitters size it first, then its group arranges its children.
void Control(RectTransform& rect, int axis) {
    if (!rect.gameObject().activeInHierarchy()) {
        return;
    }
    const RectTransform::Companions& companions{rect.companions()};
    // The order matters where fitters write the same field: the size fitter runs later, so its
    // value stands, and the group then arranges children within the final size.
    if (companions.aspectFitter != nullptr && companions.aspectFitter->isActiveAndEnabled()) {
        if (axis == 0) {
            companions.aspectFitter->SetLayoutHorizontal();
        } else {
            companions.aspectFitter->SetLayoutVertical();
        }
    }
    if (companions.sizeFitter != nullptr && companions.sizeFitter->isActiveAndEnabled()) {
        if (axis == 0) {
            companions.sizeFitter->SetLayoutHorizontal();
        } else {
            companions.sizeFitter->SetLayoutVertical();
        }
    }
    if (companions.layoutGroup != nullptr && companions.layoutGroup->isActiveAndEnabled()) {
        if (axis == 0) {
            companions.layoutGroup->SetLayoutHorizontal();
        } else {
            companions.layoutGroup->SetLayoutVertical();
        }
    }
    for (RectTransform* child : companions.children) {
        Control(*child, axis);
    }
}

}  // namespace

void LayoutRebuilder::AddTreeInputs(RectTransform& rect, LayoutKey& key) {
    const bool active{rect.gameObject().activeInHierarchy()};
    key.Add(active);
    // An inactive object adds just its flag; changes below it leave the key alone, but activating
    // it changes the key.
    if (!active) {
        return;
    }
    key.Add(rect.anchorMin);
    key.Add(rect.anchorMax);
    key.Add(rect.pivot);
    key.Add(rect.anchoredPosition);
    key.Add(rect.sizeDelta);
    key.Add(rect.localScale);
    const RectTransform::Companions& companions{rect.companions()};
    // The count marks where the list ends, so entries of one list are not read as part of what
    // follows.
    key.Add(static_cast<std::uint64_t>(companions.layoutSources.size()));
    for (ILayoutElement* source : companions.layoutSources) {
        const bool counts{source->layoutSourceActive()};
        // The flag is added even for a source that does not count, so enabling or disabling one
        // changes the key.
        key.Add(counts);
        if (counts) {
            source->AddLayoutInputs(key);
        }
    }
    const auto addFitter = [&key](const auto* fitter) {
        // A missing and a disabled fitter add the same flag, as neither takes part in the pass.
        const bool counts{fitter != nullptr && fitter->isActiveAndEnabled()};
        key.Add(counts);
        if (counts) {
            fitter->AddLayoutInputs(key);
        }
    };
    addFitter(companions.sizeFitter);
    addFitter(companions.aspectFitter);
    key.Add(static_cast<std::uint64_t>(companions.children.size()));
    for (RectTransform* child : companions.children) {
        // The address makes swapping two children with identical fields change the key. It also
        // ties the key to this run of the program.
        key.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(child)));
        AddTreeInputs(*child, key);
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    // Height comes second because it may depend on the finished width, as with wrapped text.
    for (int axis{0}; axis < 2; ++axis) {
        Calculate(root, axis);
        Control(root, axis);
    }
}

}  // namespace engine
