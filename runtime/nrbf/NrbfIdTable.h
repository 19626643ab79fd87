#pragma once

// The ids of one stream while it is read: objects and libraries share one space, and an id may be defined once.
// Ids up to the stream's size (all of them in the files the formatters write) live in a vector that grows with
// them; others, negative ones included, in a map, so a huge id costs no memory. Used by NrbfReader only.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace runtime::nrbf {

struct IdEntry {
    enum class Kind : std::uint8_t { None, Object, Library };
    Kind kind{Kind::None};
    std::uint32_t index{0};
};

class NrbfIdTable {
public:
    explicit NrbfIdTable(std::size_t streamSize) : denseLimit_{streamSize} {}

    const IdEntry* Find(std::int32_t id) const;
    // Fails (NrbfByteReader::Failure at `offset`) for id 0 and for an id defined before.
    void Register(std::int32_t id, std::size_t offset, bool library, std::uint32_t index);

private:
    std::size_t denseLimit_{0};
    std::vector<IdEntry> dense_;
    std::unordered_map<std::int32_t, IdEntry> sparse_;
};

}  // namespace runtime::nrbf
