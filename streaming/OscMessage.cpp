/*
 * Looks up the address and type tags of a message kind in one constant table.
 */
#include "streaming/OscMessage.h"

namespace streaming {

namespace {

struct KindText {
    std::string_view address;
    std::string_view typeTags;
};

// The rows are indexed by the value of OscKind, so they must keep the enum's order. No row may
// have more than four tags, the size of OscMessage::values.
constexpr std::array<KindText, kOscKinds> kKinds{{
    {"/kelvara/eeg", "ffff"},
    {"/kelvara/band/delta", "ffff"},
    {"/kelvara/band/theta", "ffff"},
    {"/kelvara/band/alpha", "ffff"},
    {"/kelvara/band/beta", "ffff"},
    {"/kelvara/band/gamma", "ffff"},
    {"/kelvara/attention", "f"},
    {"/kelvara/relaxation", "f"},
    {"/kelvara/workload", "f"},
    {"/kelvara/contact", "iiii"},
    {"/kelvara/battery", "i"},
    {"/kelvara/motion", "if"},
}};

}  // namespace

std::string_view OscAddress(OscKind kind) { return kKinds[static_cast<std::size_t>(kind)].address; }

std::string_view OscTypeTags(OscKind kind) { return kKinds[static_cast<std::size_t>(kind)].typeTags; }

}  // namespace streaming
