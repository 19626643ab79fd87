/*
 * Searches a document in order for a class record's member by name or a library by id, and gives
 * null when nothing matches.
 */
#include "runtime/nrbf/NrbfDocument.h"

namespace runtime::nrbf {

const Value* NrbfDocument::Member(const ObjectRecord& record, std::string_view name) const {
    if (record.kind != ObjectRecord::Kind::Class) {
        return nullptr;
    }
    const ClassInfo& info = classes[record.classInfo];
    // Stops at the shorter vector, so a name without a stored value yields null.
    for (std::size_t i = 0; i < info.memberNames.size() && i < record.members.size(); ++i) {
        if (info.memberNames[i] == name) {
            return &record.members[i];
        }
    }
    return nullptr;
}

const Library* NrbfDocument::FindLibrary(std::int32_t id) const {
    for (const Library& library : libraries) {
        if (library.id == id) {
            return &library;
        }
    }
    return nullptr;
}

}  // namespace runtime::nrbf
