// Feeds arbitrary text as the preferences file. What the reader keeps must write out and read back whole to the
// same entries. The store then loads the text from its file, takes two entries made from the input (or refuses
// them) and saves: the file it writes must read back whole, with the entries the store holds.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/PreferencesStore.h"
#include "fuzz/FuzzSupport.h"

using engine::PreferencesStore;
using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const std::string_view text = fuzzsupport::AsText(data, size);
    const PreferencesStore::ParseReport report = PreferencesStore::Parse(text);
    const std::string written = PreferencesStore::Serialize(report.values);
    const PreferencesStore::ParseReport again = PreferencesStore::Parse(written);
    Require(again.dropped.empty() && again.values == report.values);
    Require(PreferencesStore::Serialize(again.values) == written);
    PreferencesStore::Values values;
    Require(PreferencesStore::Parse(text, values) == report.dropped.empty() && values == report.values);

    const auto file = fuzzsupport::ScratchDir() / "prefs.txt";
    fuzzsupport::WriteFile(file, text);
    PreferencesStore store{file};
    const std::string_view piece = text.substr(0, std::min<std::size_t>(text.size(), 300));
    (void)store.Find(piece);
    (void)store.Set(piece, PreferencesStore::Value{static_cast<int>(size)});
    (void)store.Set("text", PreferencesStore::Value{std::string{text}});
    if (!store.Save()) {
        return 0;
    }
    std::ifstream in{file, std::ios::binary};
    const std::string saved{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    const PreferencesStore::ParseReport reread = PreferencesStore::Parse(saved);
    Require(reread.dropped.empty());
    for (const auto& [key, value] : reread.values) {
        const PreferencesStore::Value* held = store.Find(key);
        Require(held != nullptr && *held == value);
    }
    return 0;
}
