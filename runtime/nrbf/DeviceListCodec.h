#pragma once

// The device list file: one MS-NRBF object graph whose root is a ConnectedKelvaraDevices record holding a
// generic list of KelvaraProperty records and the recently connected one. Encode writes it as the phone
// builds' formatter does (short library name, ids without gaps, the list's capacity and version, plain nulls
// for runs of one or two); Decode also reads what the desktop formatter writes (the full library name, counted
// null runs, ids with gaps) and shared string objects, and accepts only these classes with exactly these
// members and types.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/Result.h"
#include "runtime/nrbf/DeviceListDocument.h"
#include "runtime/nrbf/NrbfError.h"

namespace runtime::nrbf {

class DeviceListCodec {
public:
    static constexpr std::string_view kLibraryName = "Assembly-CSharp";
    static constexpr std::string_view kFullLibraryName =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr std::string_view kRootClass = "ConnectedKelvaraDevices";
    static constexpr std::string_view kDeviceClass = "KelvaraProperty";
    static constexpr std::string_view kListClass =
        "System.Collections.Generic.List`1[[KelvaraProperty, Assembly-CSharp, Version=0.0.0.0, Culture=neutral, "
        "PublicKeyToken=null]]";

    // The document must be consistent (indexes in range); the capacity written is at least the item count.
    static std::vector<std::uint8_t> Encode(const DeviceListDocument& document);
    static Result<DeviceListDocument> Decode(std::span<const std::uint8_t> bytes, NrbfError* error = nullptr);
    // Whether Decode would take back what Encode makes of `document`: indexes in range, a capacity within the
    // reader's array bound, no more objects than the reader takes, and the encoded stream read back whole. A
    // writer checks first, so that it never writes a file its own reader refuses.
    static Result<void> Check(const DeviceListDocument& document);
};

}  // namespace runtime::nrbf
