#pragma once

#include <set>
#include <string>
#include <string_view>

// The headbands that stand for a recorded session being played again rather than for a head: whoever adds such a
// band (the desktop's virtual headband) marks its address here, so the rest of the app can tell, for example so
// that a replayed session is not recorded a second time. A mark holds for the bare address and for the
// identifier ("address_TAG"). One set per process, installed by its owner; main thread only.
class ReplayedBands {
public:
    // The installed set; null when nothing replays sessions here.
    static ReplayedBands* Current();
    static void SetCurrent(ReplayedBands* bands);

    void Mark(const std::string& address);
    bool IsReplay(std::string_view addressOrIdentifier) const;
    // True when the manager's connected headband is a replay.
    static bool IsConnectedReplay();

private:
    std::set<std::string, std::less<>> addresses_{};
};
