/*
 * Answers size queries for one rect transform from the layout sources its companions cache lists.
 * The size getters go through Resolve, which walks the active sources and settles competing values
 * by priority, with Read choosing the accessor for a property and axis. IgnoresLayout walks the
 * same list for a flag instead of a number. Nothing is stored here, so a result is as current as
 * the sources themselves.
 */
#include "engine/gui/LayoutUtility.h"

#include <algorithm>

#include "engine/gui/ILayoutElement.h"
#include "engine/gui/LayoutElement.h"

namespace engine {

namespace {

enum class Property { Min, Preferred, Flexible };

float Read(const ILayoutElement& source, Property property, int axis) {
    switch (property) {
        case Property::Min:
            return axis == 0 ? source.layoutMinWidth() : source.layoutMinHeight();
        case Property::Preferred:
            return axis == 0 ? source.layoutPreferredWidth() : source.layoutPreferredHeight();
        case Property::Flexible:
            return axis == 0 ? source.layoutFlexibleWidth() : source.layoutFlexibleHeight();
    }
    // Reached only for a value outside the enum; being negative, it makes Resolve skip the source.
    return -1.0F;
}

// The value of the highest-priority sources that give one (the largest among
// equals), or `fallback` when none does.
float Resolve(const RectTransform& rect, Property property, int axis, float fallback) {
    float value{fallback};
    int bestPriority{-2147483647};
    for (const ILayoutElement* source : rect.companions().layoutSources) {
        if (!source->layoutSourceActive()) {
            continue;
        }
        const float candidate{Read(*source, property, axis)};
        // A negative size means "no value", so the source drops out before its priority counts.
        // With priority 1 giving -1 and two sources of priority 0 giving 40 and 60, the result is
        // 60.
        if (candidate < 0.0F) {
            continue;
        }
        const int priority{source->layoutPriority()};
        if (priority > bestPriority) {
            bestPriority = priority;
            value = candidate;
        } else if (priority == bestPriority) {
            value = std::max(value, candidate);
        }
    }
    return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return Resolve(rect, Property::Min, axis, 0.0F);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    // A preferred size of 30 beside a minimum of 50 gives 50.
    return std::max(GetMinSize(rect, axis), Resolve(rect, Property::Preferred, axis, 0.0F));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return Resolve(rect, Property::Flexible, axis, 0.0F);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    for (const ILayoutElement* source : rect.companions().layoutSources) {
        if (const auto* element{dynamic_cast<const LayoutElement*>(source)};
            element != nullptr && element->isActiveAndEnabled() && element->ignoreLayout) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
