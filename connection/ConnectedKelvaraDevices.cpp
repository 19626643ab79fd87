/*
 * Converts the saved device list between shared record objects and the stored form, where records
 * sit in one table and are referred to by index. Saving turns each distinct pointer into an index,
 * and loading turns indices back into shared pointers, so an object shared before a save is shared
 * again after a load.
 */
#include "connection/ConnectedKelvaraDevices.h"

#include <unordered_map>
#include <vector>

namespace {

// The values are positional and must follow the field order of DeviceRecord. Most are texts, so
// two swapped ones would still compile.
runtime::nrbf::DeviceRecord ToRecord(const KelvaraProperty& p) {
    return runtime::nrbf::DeviceRecord{p.address,    p.kvType,    p.id,       p.shortenedId,
                                       p.remembered, p.dateSaved, p.timeSaved};
}

std::shared_ptr<KelvaraProperty> FromRecord(const runtime::nrbf::DeviceRecord& r) {
    auto p = std::make_shared<KelvaraProperty>();
    p->address = r.address.value_or("");
    p->kvType = r.kvType.value_or("");
    p->id = r.id.value_or("");
    p->shortenedId = r.shortenedId.value_or("");
    p->remembered = r.remembered;
    p->dateSaved = r.dateSaved.value_or("");
    p->timeSaved = r.timeSaved.value_or("");
    return p;
}

}  // namespace

runtime::nrbf::DeviceListDocument ConnectedKelvaraDevices::ToDocument() const {
    runtime::nrbf::DeviceListDocument doc{};
    // Keyed by pointer, not by content: two separate objects with equal texts stay two records.
    std::unordered_map<const KelvaraProperty*, std::uint32_t> indexOf;
    const auto indexFor = [&](const KelvaraProperty* p) {
        // The index is the table size before the record is added. Items A, B, A with A as the
        // recent device give the indices 0, 1, 0, the recent index 0 and two records.
        const auto [it, added] = indexOf.emplace(p, static_cast<std::uint32_t>(doc.records.size()));
        if (added) {
            doc.records.push_back(ToRecord(*p));
        }
        return it->second;
    };
    for (const auto& item : savedDevices) {
        if (item) {
            doc.savedDevices.push_back(indexFor(item.get()));
        }
    }
    doc.capacity = savedDevices.Capacity();
    doc.version = savedDevices.Version();
    if (recentlyConnectedDevice) {
        doc.recentlyConnectedDevice = indexFor(recentlyConnectedDevice.get());
    }
    return doc;
}

ConnectedKelvaraDevices ConnectedKelvaraDevices::FromDocument(const runtime::nrbf::DeviceListDocument& document) {
    std::vector<std::shared_ptr<KelvaraProperty>> records;
    records.reserve(document.records.size());
    for (const auto& r : document.records) {
        records.push_back(FromRecord(r));
    }
    std::vector<std::shared_ptr<KelvaraProperty>> items;
    items.reserve(document.savedDevices.size());
    for (const std::uint32_t i : document.savedDevices) {
        // Copies the pointer, not the record, so a change made through the list also shows in
        // recentlyConnectedDevice when both refer to the same index.
        items.push_back(records[i]);
    }
    ConnectedKelvaraDevices list{};
    list.savedDevices = decltype(list.savedDevices)::Restore(std::move(items), document.capacity, document.version);
    if (document.recentlyConnectedDevice) {
        list.recentlyConnectedDevice = records[*document.recentlyConnectedDevice];
    }
    return list;
}
