#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace streaming {

// What the app says over OSC. Each kind has one address and a fixed list of arguments (docs/osc.md).
enum class OscKind : std::uint8_t {
    Eeg,
    BandDelta,
    BandTheta,
    BandAlpha,
    BandBeta,
    BandGamma,
    Attention,
    Relaxation,
    Workload,
    Contact,
    Battery,
    Motion,
};
inline constexpr std::size_t kOscKinds{12};

// The address of a kind ("/kelvara/eeg").
std::string_view OscAddress(OscKind kind);
// The OSC type tags of a kind's arguments: "ffff" for the EEG, "iiii" for the contact, "if" for the motion.
std::string_view OscTypeTags(OscKind kind);

// One message on its way to the sender: its kind and up to four argument values. An argument tagged "i" is held
// as a float (its values, 0 to 100, are exact). Plain value, copied into the queue without allocating.
struct OscMessage {
    OscKind kind{OscKind::Eeg};
    std::array<float, 4> values{};
};

}  // namespace streaming
