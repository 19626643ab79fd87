// Feeds arbitrary bytes to the MS-NRBF reader and the two codecs of the save files. Any crash, sanitizer report,
// large allocation or broken round trip is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "runtime/nrbf/DeviceListCodec.h"
#include "runtime/nrbf/NrbfReader.h"
#include "runtime/nrbf/StringRootCodec.h"

using namespace runtime::nrbf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes{data, size};
    ReaderLimits limits{};
    limits.maxDepth = 16;
    limits.maxObjects = 1u << 16;
    limits.maxArrayElements = 1 << 16;

    // Streams back to back, as long as each one reads.
    std::size_t at = 0;
    for (int i = 0; i < 8 && at < size; ++i) {
        NrbfError error{};
        auto doc = NrbfReader::Read(bytes, limits, &error, at);
        if (!doc) {
            if (error.offset > size) {
                std::abort();  // an error must point inside the input
            }
            break;
        }
        if (doc->endOffset <= at || doc->endOffset > size || doc->root >= doc->objects.size()) {
            std::abort();
        }
        at = doc->endOffset;
    }

    // A device list that decodes must encode and decode to the same list.
    if (auto devices = DeviceListCodec::Decode(bytes)) {
        const auto encoded = DeviceListCodec::Encode(*devices);
        auto again = DeviceListCodec::Decode(encoded);
        if (!again || DeviceListCodec::Encode(*again) != encoded) {
            std::abort();
        }
    }
    if (auto text = StringRootCodec::Decode(bytes)) {
        auto again = StringRootCodec::Decode(StringRootCodec::Encode(*text));
        if (!again || *again != *text) {
            std::abort();
        }
    }
    return 0;
}
