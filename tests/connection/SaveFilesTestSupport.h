/*
 * Gives save-file tests ready-made records, the save systems on a root object, and raw access to
 * the list file below dataDir(). A test changes the list through manager() and checks disk with
 * StoredList(), which decodes the file itself, so memory and file can be compared apart.
 */
#pragma once

// Helpers of the save-file tests: a fixture with a fresh engine whose persistent root carries the save
// systems, and a way to read the device list file back as it is stored.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "connection/KelvaraProperty.h"
#include "connection/SaveLoadManager.h"
#include "connection/SaveSystems.h"
#include "connection/SavedKVConnectionsManager.h"
#include "engine/core/GameObject.h"
#include "runtime/nrbf/DeviceListCodec.h"
#include "tests/support/EngineTest.h"

class SaveFilesTest : public testsupport::EngineTest {
protected:
    SaveFilesTest() {
        root_ = engine::GameObject::Create("PersistentSystemsParent");
        AddSaveSystems(*root_);
    }

    // Needs a live instance, which the constructor's AddSaveSystems provides.
    SavedKVConnectionsManager& manager() { return *SavedKVConnectionsManager::instance(); }
    std::filesystem::path playerData() const { return dataDir() / "PlayerData"; }
    std::filesystem::path deviceFile() const { return playerData() / "devices.kvtool"; }

    static std::shared_ptr<KelvaraProperty> Record(std::string address, std::string date = "03 | 14 | 2025",
                                                   std::string time = "09 : 26 : 53") {
        auto r = std::make_shared<KelvaraProperty>();
        r->address = std::move(address);
        // Ids follow from the address: Record("AA:01") gets id "MCUAA:01" and shortenedId
        // "SAA:01".
        r->id = "MCU" + r->address;
        r->shortenedId = "S" + r->address;
        r->remembered = true;
        r->dateSaved = std::move(date);
        r->timeSaved = std::move(time);
        return r;
    }

    static std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
        std::ifstream in{path, std::ios::binary};
        // Stream buffer iterators skip no whitespace, so binary content arrives whole; a missing
        // file gives an empty vector.
        return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    }

    static void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out{path, std::ios::binary | std::ios::trunc};
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    runtime::nrbf::DeviceListDocument StoredList() const {
        auto doc = runtime::nrbf::DeviceListCodec::Decode(ReadBytes(deviceFile()));
        // ASSERT_TRUE needs a void function, so a decoding error is recorded here and an empty
        // document returned. Callers therefore check sizes before indexing.
        EXPECT_TRUE(doc.has_value()) << (doc ? "" : doc.error());
        return doc ? *doc : runtime::nrbf::DeviceListDocument{};
    }

    engine::GameObject* root_{nullptr};
};
