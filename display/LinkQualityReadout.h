#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Text.h"
#include "manager/LinkQuality.h"

// The link-quality readout of the device information: the EEG blocks received per second against the band's rate,
// the blocks missing in the last minute and since the connection began, the delay of the blocks to the screen
// (median and 99th percentile over the last minute), and, while the OSC stream runs, the messages it dropped. It
// reads the manager's LinkQuality twice a second, as the other numbers of the panel are written, and writes its
// lines in the current language (the LinkQualityText table). Lives on the readout's object; main thread only.
class LinkQualityReadout final : public engine::Behaviour {
public:
    static constexpr double kRefreshSeconds{0.5};
    static constexpr const char* kBlocksKey{"UI_LinkQualityBlocks"};
    static constexpr const char* kMissingKey{"UI_LinkQualityMissing"};
    static constexpr const char* kDelayKey{"UI_LinkQualityDelay"};
    static constexpr const char* kOscKey{"UI_LinkQualityOscDrops"};
    static constexpr const char* kWaitingKey{"UI_LinkQualityWaiting"};

    // Scene data: the lines, top to bottom (blocks, missing, delay, OSC drops).
    std::array<engine::WeakRef<engine::Text>, 4> lines;
    // The OSC stream's dropped messages while it runs; empty (or answering nothing): no stream, and no line.
    std::function<std::optional<std::uint64_t>()> oscDrops;

    // The reading last shown, and its lines.
    const LinkQuality::Reading& reading() const { return reading_; }
    const std::array<std::string, 4>& texts() const { return texts_; }
    // Reads and writes at once (the next refresh is half a second later).
    void Refresh();

protected:
    void OnEnable() override;
    void Update() override;

private:
    LinkQuality::Reading reading_{};
    std::array<std::string, 4> texts_{};
    double nextRefresh_{0.0};
};

// Builds the readout under `parent` (which it fills): four lines of `fontSize` in `color`, each `lineHeight`
// high from the top, named "LinkQualityBlocks", "...Missing", "...Delay" and "...OscDrops". The OSC line shows only
// while the stream runs.
LinkQualityReadout& BuildLinkQualityReadout(engine::GameObject& parent, float lineHeight, int fontSize,
                                            const engine::Color& color,
                                            std::function<std::optional<std::uint64_t>()> oscDrops = {});
