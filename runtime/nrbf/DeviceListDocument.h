#pragma once

// The saved device list as it is stored, independent of the application's classes: the distinct device
// records of the file and, by index into them, the generic list's items and the recently connected device.
// Indexes keep object identity: when the recently connected device is the same object as one of the list's
// items, both name the same record, and the file refers to it once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runtime::nrbf {

// One saved headband. A missing text is a null string in the file.
struct DeviceRecord {
    std::optional<std::string> address;
    std::optional<std::string> kvType;
    std::optional<std::string> id;
    std::optional<std::string> shortenedId;
    bool remembered{false};
    std::optional<std::string> dateSaved;
    std::optional<std::string> timeSaved;

    bool operator==(const DeviceRecord&) const = default;
};

struct DeviceListDocument {
    std::vector<DeviceRecord> records;
    // False when the list member itself is null (then `savedDevices` is empty and capacity and version are 0).
    bool hasSavedDevices{true};
    std::vector<std::uint32_t> savedDevices;
    // The generic list's array length and modification count, kept so that a list read and written again
    // looks as the class library would have left it.
    std::int32_t capacity{0};
    std::int32_t version{0};
    std::optional<std::uint32_t> recentlyConnectedDevice;

    bool operator==(const DeviceListDocument&) const = default;
};

}  // namespace runtime::nrbf
