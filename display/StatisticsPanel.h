#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "display/DisplayEvents.h"
#include "display/FrequencyBandPanel.h"
#include "display/MentalStatePanel.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Image.h"
#include "engine/gui/Text.h"
#include "runtime/DateTime.h"

// The statistics page of the dashboard: the session's start and check times, the blocks recorded while the head
// moved, and the overall averages of the three mental-state values and the five bands, as whole percentages with
// fill bars. The check time and the
// averages are frozen when a session ends, and only while the page is shown; the start time is set whenever the
// dashboard resets its panels and when the impedance display is switched. The session recorder writes both times
// into the summary of the session file. Lives with the dashboard; main thread only.
class StatisticsPanel final : public engine::Behaviour {
public:
    static constexpr const char* kTimePattern{"HH:mm:ss"};
    static constexpr const char* kCaughtExceptionLog{"Caught exception "};
    static constexpr int kAverages{8};

    // Scene data.
    engine::WeakRef<MentalStatePanel> MSP;
    engine::WeakRef<FrequencyBandPanel> FBP;
    engine::WeakRef<engine::GameObject> mainPanel;
    engine::WeakRef<engine::GameObject> statisticsButton;
    engine::WeakRef<engine::GameObject> delta_parent;
    engine::WeakRef<engine::Text> TimeStartText;
    engine::WeakRef<engine::Text> TimeCheckText;
    engine::WeakRef<engine::Text> MovingBlocksText;
    // The motion detector's count of moving blocks since it started; the scene builder hands it over (left empty,
    // none are counted). The page shows how many came since the last reset.
    std::function<std::uint64_t()> movingBlocks;
    engine::WeakRef<engine::Text> AttentionText;
    engine::WeakRef<engine::Text> RelaxationText;
    engine::WeakRef<engine::Text> MentalText;
    engine::WeakRef<engine::Text> AlphaText;
    engine::WeakRef<engine::Text> BetaText;
    engine::WeakRef<engine::Text> GammaText;
    engine::WeakRef<engine::Text> DeltaText;
    engine::WeakRef<engine::Text> ThetaText;
    engine::WeakRef<engine::Image> AttentionImage;
    engine::WeakRef<engine::Image> RelaxationImage;
    engine::WeakRef<engine::Image> MentalImage;
    engine::WeakRef<engine::Image> AlphaImage;
    engine::WeakRef<engine::Image> BetaImage;
    engine::WeakRef<engine::Image> GammaImage;
    engine::WeakRef<engine::Image> DeltaImage;
    engine::WeakRef<engine::Image> ThetaImage;

    // The local date-time of the last reset (session start) and of the last update with the page shown.
    const runtime::DateTime& TimeStart() const { return timeStart_; }
    const runtime::DateTime& TimeChecked() const { return timeChecked_; }

    // The moving blocks since the last reset, as the page shows them after its last update.
    std::uint64_t MovingBlocksThisSession() const { return movingShown_; }

    // TimeStart = now, shown as "HH:mm:ss"; the count of moving blocks starts again.
    void ResetPanel();
    // Freezes the check time and the averages shown; changes nothing while the page is hidden.
    void UpdateStatisticsPanel();
    // Restarts the averaging of the mental-state and the frequency band panel.
    void ResetStatistics();
    void ToggleDeltaUI(bool status);
    // The impedance display was switched (the scene subscribes this to the screen's impedance measurement):
    // the times and the averaging start over, and the statistics button shows only while the display is off.
    void OnToggleImpedance(bool impedanceOn);

    // The text of an average: the average as a whole percentage, halves to even ("12%" for 0.125).
    static std::string PercentText(float average);
    // The whole percentage of an average, halves to even.
    static int Percent(float average);

    // The eight averages shown, in the order attention, relaxation, mental workload, alpha, beta, gamma, delta,
    // theta; 0 for a panel that is not set.
    std::array<float, kAverages> CurrentAverages() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static runtime::DateTime Now();

    engine::WeakRef<DisplayEvents> displayEvents_;
    runtime::DateTime timeStart_{};
    runtime::DateTime timeChecked_{};
    std::uint64_t movingAtStart_{0};
    std::uint64_t movingShown_{0};
};
