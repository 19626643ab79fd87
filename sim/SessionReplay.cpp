/*
 * Joins the raw files of one session into a single run of rows and wraps it, with made-up device
 * settings, as a band to replay. MakeSessionReplayBand checks the generation, loads the files,
 * then derives seed, address and ID from the name, so the same name gives the same identity. One
 * file that fails to load fails the whole replay.
 */
#include "sim/SessionReplay.h"

#include <algorithm>
#include <cstdint>

namespace sim {

namespace {

constexpr std::string_view kAddressPrefix{"5E"};
constexpr std::string_view kIdPrefix{"5E5500"};
constexpr std::string_view kHex{"0123456789ABCDEF"};

void AppendHexByte(std::string& out, std::uint8_t byte) {
    out += kHex[byte >> 4U];
    out += kHex[byte & 0xFU];
}

// 64-bit FNV-1a. Unlike std::hash, its result is the same on every platform and run, so a name
// keeps its address, ID and seed.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash{1469598103934665603ULL};
    for (const char c : text) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace

runtime::Result<SessionRecording> SessionRecording::Load(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) {
        return runtime::Error{"no raw EEG file to replay"};
    }
    SessionRecording session;
    for (const std::filesystem::path& file : files) {
        auto rows{RawEegRecording::Load(file)};
        if (!rows) {
            return runtime::Error{rows.error()};
        }
        session.total_ += rows->size();
        session.ends_.push_back(session.total_);
        session.files_.push_back(std::move(*rows));
    }
    return session;
}

// ends_ holds running totals, so the first end above `index` names its file. With files of 3 and 2
// rows, ends_ is {3, 5}: index 3 finds 5, hence file 1, and its row is 3 - 3 = 0.
const RawEegRecording::Block& SessionRecording::BlockAt(std::size_t index) const {
    const auto file{static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), index) - ends_.begin())};
    const std::size_t start{file == 0 ? 0 : ends_[file - 1]};
    return files_[file].BlockAt(index - start);
}

// Checks the shape but not the ranges, so a month of 99 passes. MakeSessionReplayBand relies on
// the fixed length for its substr positions.
bool IsSessionStamp(std::string_view name) {
    if (name.size() != 15 || name[8] != 'T') {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i != 8 && (name[i] < '0' || name[i] > '9')) {
            return false;
        }
    }
    return true;
}

runtime::Result<SessionReplayBand> MakeSessionReplayBand(const std::vector<std::filesystem::path>& files,
                                                         std::string_view name, int generation) {
    if (generation != 1 && generation != 2) {
        return runtime::Error{"a replayed session plays as generation 1 or 2, not " + std::to_string(generation)};
    }
    auto recording{SessionRecording::Load(files)};
    if (!recording) {
        return runtime::Error{recording.error()};
    }
    DeviceScenario device;
    device.generation = generation;
    device.tag = "TALVIK";
    device.name = generation == 1 ? "Kelvara1 replay" : "Kelvara2 replay";
    device.seed = static_cast<std::uint32_t>(Fnv1a(name));
    std::string address{kAddressPrefix};
    std::string id{kIdPrefix};
    if (IsSessionStamp(name)) {
        // "yyyyMMddTHHmmss": the address holds month, day, hour, minute and second, the ID ends in MMddHHmm.
        for (const std::size_t at : {4U, 6U, 9U, 11U, 13U}) {
            address += ':';
            address.append(name.substr(at, 2));
        }
        id.append(name.substr(4, 4));
        id.append(name.substr(9, 4));
    } else {
        const std::uint64_t hash{Fnv1a(name)};
        // Bytes 0 to 4 of the hash, lowest first, complete the six-part address; the ID below
        // takes bytes 4 to 7, so byte 4 appears in both.
        for (int i = 0; i < 5; ++i) {
            address += ':';
            AppendHexByte(address, static_cast<std::uint8_t>(hash >> (8U * static_cast<unsigned>(i))));
        }
        for (int i = 0; i < 4; ++i) {
            AppendHexByte(id, static_cast<std::uint8_t>(hash >> (8U * static_cast<unsigned>(i + 4))));
        }
    }
    device.address = std::move(address);
    device.mcuid = generation == 1 ? std::move(id) : std::string{};
    ApplyDeviceDefaults(device);
    return SessionReplayBand{std::move(device), std::make_shared<const SessionRecording>(std::move(*recording))};
}

}  // namespace sim
