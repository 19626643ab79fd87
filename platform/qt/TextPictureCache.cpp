/*
 * Keeps rendered text images in a list ordered by last use, with a hash index of iterators into
 * that list. The expected order for a draw is Find, then SeenBefore when nothing is found, then
 * Store once the key has been seen. The list, the index and the byte total describe the same set
 * of pictures, so Store and EvictBeyondBudget change all three together.
 */
#include "platform/qt/TextPictureCache.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6U) + (hash >> 2U);
    return hash;
}

std::uint64_t HashBytes(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Comparing and hashing floats by their bits keeps Hash and Matches in step: 0.0 and -0.0 count as
// different keys, and a NaN equals itself.
std::uint64_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

}  // namespace

std::uint64_t TextPictureCache::Hash(const Key& key) {
    const TextLayoutKey& l{key.layout};
    std::uint64_t h{HashBytes(14695981039346656037ULL, l.text)};
    h = HashBytes(Mix(h, l.text.size()), l.fontKey);
    h = Mix(h, Bits(l.pixelSize));
    h = Mix(h, static_cast<std::uint64_t>(l.fontStyle));
    h = Mix(h, Bits(l.lineSpacing));
    h = Mix(h, Bits(l.wrapWidth));
    h = Mix(h, key.color);
    h = Mix(h, static_cast<std::uint64_t>(key.alignment));
    h = Mix(h, Bits(key.rect.x));
    h = Mix(h, Bits(key.rect.y));
    h = Mix(h, Bits(key.rect.width));
    h = Mix(h, Bits(key.rect.height));
    h = Mix(h, Bits(key.scale));
    h = Mix(h, Bits(key.offsetX));
    h = Mix(h, Bits(key.offsetY));
    return h;
}

bool TextPictureCache::Matches(const Entry& entry, const Key& key) {
    const Key& e{entry.key};
    const TextLayoutKey& l{key.layout};
    return entry.text == l.text && entry.fontKey == l.fontKey && Bits(e.layout.pixelSize) == Bits(l.pixelSize) &&
           e.layout.fontStyle == l.fontStyle && Bits(e.layout.lineSpacing) == Bits(l.lineSpacing) &&
           Bits(e.layout.wrapWidth) == Bits(l.wrapWidth) && e.color == key.color && e.alignment == key.alignment &&
           Bits(e.rect.x) == Bits(key.rect.x) && Bits(e.rect.y) == Bits(key.rect.y) &&
           Bits(e.rect.width) == Bits(key.rect.width) && Bits(e.rect.height) == Bits(key.rect.height) &&
           Bits(e.scale) == Bits(key.scale) && Bits(e.offsetX) == Bits(key.offsetX) &&
           Bits(e.offsetY) == Bits(key.offsetY);
}

// A hit also moves the entry to the front, which protects it from eviction. The iterators in the
// index stay valid through the splice.
const TextPictureCache::Picture* TextPictureCache::Find(const Key& key) {
    const std::uint64_t hash{Hash(key)};
    const auto [first, last] = index_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (Matches(*it->second, key)) {
            // Most recently used first; splicing moves no element.
            entries_.splice(entries_.begin(), entries_, it->second);
            return &it->second->picture;
        }
    }
    return nullptr;
}

// Remembers hashes alone in a ring of 128, so the 129th new key overwrites the oldest. Two keys
// with the same hash merely get a picture made one draw early.
bool TextPictureCache::SeenBefore(const Key& key) {
    const std::uint64_t hash{Hash(key)};
    if (std::find(seen_.begin(), seen_.end(), hash) != seen_.end()) {
        return true;
    }
    seen_[seenNext_] = hash;
    seenNext_ = (seenNext_ + 1) % seen_.size();
    return false;
}

// Adds without looking for an equal key, so Find should have failed first. The returned reference
// holds until a later Store evicts the picture.
const TextPictureCache::Picture& TextPictureCache::Store(const Key& key, QImage image, QPoint topLeft) {
    Entry entry;
    entry.text = std::string{key.layout.text};
    entry.fontKey = std::string{key.layout.fontKey};
    entry.key = key;
    entry.hash = Hash(key);
    entry.picture = Picture{std::move(image), topLeft};
    entries_.push_front(std::move(entry));
    Entry& stored{entries_.front()};
    // The stored key's views point into the entry's own strings.
    stored.key.layout.text = stored.text;
    stored.key.layout.fontKey = stored.fontKey;
    index_.emplace(stored.hash, entries_.begin());
    bytes_ += static_cast<std::size_t>(stored.picture.image.sizeInBytes());
    EvictBeyondBudget();
    return entries_.front().picture;
}

// Drops from the back until both limits hold: three pictures of 20 MiB make 60, over the 48 MiB
// limit, and dropping one leaves 40.
void TextPictureCache::EvictBeyondBudget() {
    // The newest entry stays even when it alone is over the budget.
    while (entries_.size() > 1 && (entries_.size() > MaxPictures || bytes_ > MaxBytes)) {
        const Entry& oldest{entries_.back()};
        // Other entries can share the hash, so the one pointing at the last element is searched
        // for. It must leave the index before pop_back, or the index would keep a dangling
        // iterator.
        const auto [first, last] = index_.equal_range(oldest.hash);
        for (auto it = first; it != last; ++it) {
            if (it->second == std::prev(entries_.end())) {
                index_.erase(it);
                break;
            }
        }
        bytes_ -= static_cast<std::size_t>(oldest.picture.image.sizeInBytes());
        entries_.pop_back();
    }
}

}  // namespace platform
