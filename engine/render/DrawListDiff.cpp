/*
 * Finds which pixels can differ between two draw lists by comparing their commands. Collect first
 * flattens each list into painting commands paired with the clip and opacity in effect, so a
 * change in state counts against the commands it touches. Compare then trims the equal commands at
 * the front and back, and AddDamage adds the bounds of what remains from both lists. SameDrawing
 * skips that flattening and compares raw commands, state commands included, for a plain yes or no.
 */
#include "engine/render/DrawListDiff.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "engine/render/PaintBounds.h"

namespace engine {

namespace {

// Bit for bit, so that a NaN equals itself and -0 differs from +0: the
// comparison must never call two commands the same when they are not.
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool Same(const Vector2& a, const Vector2& b) { return Same(a.x, b.x) && Same(a.y, b.y); }
bool Same(const Rect& a, const Rect& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.width, b.width) && Same(a.height, b.height);
}
bool Same(const Color& a, const Color& b) {
    return Same(a.r, b.r) && Same(a.g, b.g) && Same(a.b, b.b) && Same(a.a, b.a);
}

template <typename T>
bool SameBytes(std::span<const T> a, std::span<const T> b) {
    static_assert(sizeof(Vector2) == 2 * sizeof(float) && sizeof(Color) == 4 * sizeof(float),
                  "payloads are compared as bytes, so they must hold no padding");
    // The empty case is settled before memcmp, which must not be given the null pointer an empty
    // span may hold.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

// The prefix on the stored path marks a picture whose content changes by itself.
bool IsLivePicture(const DrawList& list, const DrawCommand& c) {
    return c.type == DrawCommandType::Picture && list.StringOf(c).starts_with(kLivePicturePrefix);
}

// Every field but the offsets into the list's buffers, which move when an
// earlier payload changes length; the payloads themselves are compared.
bool SameCommand(const DrawList& la, const DrawCommand& a, const DrawList& lb, const DrawCommand& b) {
    // State commands pass through here as well when SameDrawing calls, so hasClip and opacity are
    // part of the test. A field added to DrawCommand that affects painting has to be added here,
    // or its changes will cause no repaint.
    if (a.type != b.type || !Same(a.rect, b.rect) || !Same(a.rotation.degrees, b.rotation.degrees) ||
        !Same(a.rotation.pivot, b.rotation.pivot) || !Same(a.color, b.color) || !Same(a.color2, b.color2) ||
        !Same(a.cornerRadius, b.cornerRadius) || !Same(a.lineWidth, b.lineWidth) ||
        a.gradientDirection != b.gradientDirection || a.fill.method != b.fill.method ||
        a.fill.origin != b.fill.origin || !Same(a.fill.amount, b.fill.amount) || a.fill.clockwise != b.fill.clockwise ||
        a.fill.preserveAspect != b.fill.preserveAspect || !Same(a.uvRect, b.uvRect) || a.pictureId != b.pictureId ||
        !Same(a.fontPixelSize, b.fontPixelSize) || a.alignment != b.alignment || a.fontStyle != b.fontStyle ||
        a.wrap != b.wrap || !Same(a.lineSpacing, b.lineSpacing) || !Same(a.opacity, b.opacity) ||
        a.hasClip != b.hasClip) {
        return false;
    }
    // A live picture is unequal even to itself, so a list that holds one never matches its own
    // copy.
    if (IsLivePicture(la, a) || IsLivePicture(lb, b)) {
        return false;
    }
    // The point counts index different buffers by type: read only the
    // payload the type has.
    switch (a.type) {
        case DrawCommandType::Polyline:
            return SameBytes(la.PointsOf(a), lb.PointsOf(b));
        case DrawCommandType::Mesh:
            return SameBytes(la.MeshVerticesOf(a), lb.MeshVerticesOf(b)) &&
                   SameBytes(la.MeshColorsOf(a), lb.MeshColorsOf(b)) &&
                   SameBytes(la.MeshIndicesOf(a), lb.MeshIndicesOf(b));
        case DrawCommandType::Text:
            return la.StringOf(a) == lb.StringOf(b) && la.FontKeyOf(a) == lb.FontKeyOf(b);
        case DrawCommandType::Picture:
            // The path is compared although the ids already match, because two paths can hash to
            // the same id.
            return la.StringOf(a) == lb.StringOf(b);
        // The other types hold everything in the fields compared above.
        default:
            return true;
    }
}

bool SameTarget(const DrawList& a, const DrawList& b) {
    return a.width() == b.width() && a.height() == b.height() && Same(a.clearColor(), b.clearColor());
}

}  // namespace

bool DrawListDiff::SameDrawing(const DrawList& a, const DrawList& b) {
    if (!SameTarget(a, b) || a.size() != b.size()) {
        return false;
    }
    const auto ca{a.commands()};
    const auto cb{b.commands()};
    for (std::size_t i{0}; i < ca.size(); ++i) {
        if (!SameCommand(a, ca[i], b, cb[i])) {
            return false;
        }
    }
    // This is stricter than Compare: an extra push and pop pair with nothing painted between them
    // makes the lists differ here, yet adds no damage there.
    return true;
}

// Walks the list once and keeps a running state. Push and pop commands already carry the resulting
// clip and opacity, so each simply replaces the state.
void DrawListDiff::Collect(const DrawList& list, std::vector<Painted>& out) {
    out.clear();
    Painted state;
    const auto commands{list.commands()};
    for (std::size_t i{0}; i < commands.size(); ++i) {
        const DrawCommand& c{commands[i]};
        switch (c.type) {
            case DrawCommandType::PushClip:
            case DrawCommandType::PopClip:
                state.hasClip = c.hasClip;
                state.clip = c.hasClip ? c.rect : Rect{};
                break;
            case DrawCommandType::PushOpacity:
            case DrawCommandType::PopOpacity:
                state.opacity = c.opacity;
                break;
            default:
                // The index is the position in the full list, state commands included, so that
                // commands()[index] finds the command again. For PushOpacity, FilledRect,
                // PopOpacity, Text the collected indices are 1 and 3.
                state.index = static_cast<std::uint32_t>(i);
                out.push_back(state);
                break;
        }
    }
}

bool DrawListDiff::SamePaint(const DrawList& a, const Painted& pa, const DrawList& b, const Painted& pb) {
    // The clip rectangles count only when both commands are clipped.
    return pa.hasClip == pb.hasClip && (!pa.hasClip || engine::Same(pa.clip, pb.clip)) &&
           engine::Same(pa.opacity, pb.opacity) && SameCommand(a, a.commands()[pa.index], b, b.commands()[pb.index]);
}

void DrawListDiff::AddDamage(const DrawList& list, const Painted& p, TextInkBounds* text, DamageRegion& damage) {
    Rect bounds{PaintBoundsOf(list, list.commands()[p.index], text)};
    if (p.hasClip) {
        // The renderer rounds a clip to whole target pixels, which can
        // reach half a pixel past it.
        bounds = Rect::Intersect(bounds, Inflated(p.clip, 1.0F));
    }
    damage.Add(bounds);
}

void DrawListDiff::Compare(const DrawList& before, const DrawList& after, TextInkBounds* text, DamageRegion& damage) {
    // This comes before any early return, so damage from an earlier call never remains.
    damage.Reset(after.width(), after.height());
    if (!SameTarget(before, after)) {
        damage.AddAll();
        return;
    }
    // Both scratch vectors are refilled on every call and keep their capacity.
    Collect(before, before_);
    Collect(after, after_);
    const std::size_t n{before_.size()};
    const std::size_t m{after_.size()};
    std::size_t head{0};
    while (head < n && head < m && SamePaint(before, before_[head], after, after_[head])) {
        ++head;
    }
    std::size_t tail{0};
    // The limits keep the tail from reusing commands the head has matched. For A, A against A the
    // head is 1 and m - head is 0, so the tail stays 0 and one old command is left. Without the
    // limit the tail would match the same A again and newCount would wrap below zero.
    while (tail < n - head && tail < m - head &&
           SamePaint(before, before_[n - 1 - tail], after, after_[m - 1 - tail])) {
        ++tail;
    }
    const std::size_t oldCount{n - head - tail};
    const std::size_t newCount{m - head - tail};
    // The loop runs to the longer count so that leftovers of either list are added, and stops once
    // the damage is full, as more could not enlarge it.
    for (std::size_t i{0}; i < std::max(oldCount, newCount) && !damage.IsFull(); ++i) {
        const bool paired{oldCount == newCount};
        // With equal counts, A, B, C against X, B, Y skips B in the middle. With unequal counts
        // positions no longer correspond, so everything in between is added.
        if (paired && SamePaint(before, before_[head + i], after, after_[head + i])) {
            continue;
        }
        // The old place needs repainting to remove what was there, the new place to show what is
        // there now.
        if (i < oldCount) {
            AddDamage(before, before_[head + i], text, damage);
        }
        if (i < newCount) {
            AddDamage(after, after_[head + i], text, damage);
        }
    }
}

}  // namespace engine
