#pragma once

namespace engine {

class LayoutKey;

// Something that tells layout groups and fitters how big its object wants to
// be. Sizes below zero mean "no opinion". Text, Image, LayoutElement and the
// layout groups themselves implement it; where several on one object give a
// value, the highest priority wins, and among equals the largest value.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;

    // Called bottom-up before the sizes are read, width first, then height
    // (so that a height can depend on the width just set).
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}

    virtual float layoutMinWidth() const { return -1.0F; }
    virtual float layoutPreferredWidth() const { return -1.0F; }
    virtual float layoutFlexibleWidth() const { return -1.0F; }
    virtual float layoutMinHeight() const { return -1.0F; }
    virtual float layoutPreferredHeight() const { return -1.0F; }
    virtual float layoutFlexibleHeight() const { return -1.0F; }
    virtual int layoutPriority() const { return 0; }
    // Whether this source counts now (its behaviour is active and enabled).
    virtual bool layoutSourceActive() const = 0;
    // Adds what the sizes above are made from (the settings, a text's version), so that a tree whose key did
    // not change since its last layout is not laid out again. A source that does not say marks the key
    // unknown, and its tree is laid out every frame.
    virtual void AddLayoutInputs(LayoutKey& key);
};

}  // namespace engine
