// Feeds arbitrary text as the JSON of `kelvara-files devices --write`, through the tool's own reading of that
// JSON into a device list document, then writes the list file as the tool does. The tool's functions live in
// its main file, so this target compiles that file with its entry point renamed. A document that reads must
// encode to a file that decodes to the same document, and the JSON the tool prints for that file must read
// back to a document that encodes to the same file.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

#define main KelvaraFilesMain
#include "tools/kelvara-files.cpp"
#undef main

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    // The tool reports a refused input on standard error; the fuzzer's own lines use C stdio and stay.
    static const bool quiet = [] {
        std::cerr.rdbuf(nullptr);
        return true;
    }();
    (void)quiet;

    const ordered_json j = ordered_json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) {
        return 0;
    }
    std::string problem;
    const auto doc = DocumentFromJson(j, problem);
    if (!doc) {
        fuzzsupport::Require(!problem.empty());
        return 0;
    }
    // The decoder may number the records in another order than the JSON did, so documents are compared as the
    // tool prints them.
    const auto encoded = runtime::nrbf::DeviceListCodec::Encode(*doc);
    const auto decoded = runtime::nrbf::DeviceListCodec::Decode(encoded);
    fuzzsupport::Require(decoded && DocumentJson(*decoded) == DocumentJson(*doc));

    std::string again;
    const auto reread = DocumentFromJson(DocumentJson(*decoded), again);
    fuzzsupport::Require(reread && runtime::nrbf::DeviceListCodec::Encode(*reread) == encoded);

    // The whole command, file in and file out.
    const auto& dir = fuzzsupport::ScratchDir();
    fuzzsupport::WriteFile(dir / "devices.json", fuzzsupport::AsText(data, size));
    fuzzsupport::Require(WriteDevices((dir / "devices.json").string(), (dir / "devices.kvtool").string()) == 0);
    std::ifstream in{dir / "devices.kvtool", std::ios::binary};
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    fuzzsupport::Require(file == encoded);
    return 0;
}
