// Feeds arbitrary text as the text list manifest (TextList.json), written beside two small CSV assets that a
// manifest may name. Every collection of a manifest that loads must be there and answer its look-ups.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "localization/TextListObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const auto& dir = fuzzsupport::ScratchDir();
    static const bool assets = [&dir] {
        std::filesystem::create_directories(dir / "UIText");
        fuzzsupport::WriteFile(dir / "UIText" / "EN.csv", "Key,Text\nhello,Hello\n");
        fuzzsupport::WriteFile(dir / "UIText" / "DE.csv", "Key,Text\nhello,Hallo\n");
        return true;
    }();
    (void)assets;
    fuzzsupport::WriteFile(dir / "TextList.json", fuzzsupport::AsText(data, size));

    auto list = TextListObject::LoadManifest(dir / "TextList.json");
    if (!list) {
        return 0;
    }
    for (const auto& collection : (*list)->csvList) {
        fuzzsupport::Require(collection != nullptr);
        (void)collection->GetAllKeys();
        (void)collection->GetSpecificTranslation("hello", Language::DE);
        (void)(*list)->FindAssetsByType(collection->classification);
    }
    return 0;
}
