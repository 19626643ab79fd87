/*
 * Keeps the ids seen so far and finds the object or library index behind each, with a vector
 * indexed by id for small positive ids and a map for the rest.
 */
#include "runtime/nrbf/NrbfIdTable.h"

#include <algorithm>
#include <string>

#include "runtime/nrbf/NrbfByteReader.h"

namespace runtime::nrbf {

const IdEntry* NrbfIdTable::Find(std::int32_t id) const {
    if (id > 0 && static_cast<std::size_t>(id) < dense_.size()) {
        const IdEntry& entry = dense_[static_cast<std::size_t>(id)];
        // A slot of kind None is a gap left by growth, not a defined id.
        return entry.kind == IdEntry::Kind::None ? nullptr : &entry;
    }
    const auto it = sparse_.find(id);
    return it == sparse_.end() ? nullptr : &it->second;
}

void NrbfIdTable::Register(std::int32_t id, std::size_t offset, bool library, std::uint32_t index) {
    if (id == 0) {
        NrbfByteReader::Fail(offset, "id 0 is not a valid id");
    }
    if (Find(id) != nullptr) {
        NrbfByteReader::Fail(offset, "duplicate id " + std::to_string(id));
    }
    const IdEntry entry{library ? IdEntry::Kind::Library : IdEntry::Kind::Object, index};
    if (id > 0 && static_cast<std::size_t>(id) <= denseLimit_) {
        const auto slot = static_cast<std::size_t>(id);
        if (slot >= dense_.size()) {
            // Doubles to keep growth cheap, capped at the limit: with 8 slots, id 8 makes 16.
            dense_.resize(std::min(denseLimit_ + 1, std::max(slot + 1, dense_.size() * 2)));
        }
        dense_[slot] = entry;
    } else {
        sparse_.emplace(id, entry);
    }
}

}  // namespace runtime::nrbf
