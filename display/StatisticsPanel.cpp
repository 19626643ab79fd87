/*
 * Fills the dashboard's statistics page from averages that two other panels keep. ResetPanel sets
 * a baseline, the start time and the moving-block count of that moment; UpdateStatisticsPanel
 * later takes a snapshot against it and writes the texts and fill bars, but only while the page is
 * active. The averages live in the two panels, so restarting them is a separate call,
 * ResetStatistics; switching the impedance display does both. References are looked up at each
 * use, and an empty one is skipped.
 */
#include "display/StatisticsPanel.h"

#include <cmath>
#include <exception>

#include "display/DisplayEvents.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "runtime/Math.h"
#include "runtime/NumberFormat.h"

// Scales in double before rounding, so 0.125 becomes exactly 12.5 and then 12. An infinite average
// gives 0 as well, since converting a non-finite double to int is undefined.
int StatisticsPanel::Percent(float average) {
    const double scaled{runtime::Math::Round(static_cast<double>(average) * 100.0)};
    // A NaN average (a band matrix that carried one) reads as 0 rather than as a huge number.
    if (!std::isfinite(scaled)) {
        return 0;
    }
    return static_cast<int>(scaled);
}

std::string StatisticsPanel::PercentText(float average) {
    std::string text{runtime::ToString(Percent(average))};
    text += '%';
    return text;
}

void StatisticsPanel::Start() {
    if (DisplayEvents* events = DisplayEvents::instance()) {
        events->OnToggleDeltaFrequency += engine::Bind(this, &StatisticsPanel::ToggleDeltaUI);
        // Kept so that OnDestroy unsubscribes from this same instance; with no instance at start
        // there is nothing to undo.
        displayEvents_ = events;
    }
    // The page starts when it is first opened, after the switch announced its state: the switch's state is the
    // stored one.
    ToggleDeltaUI(DisplayEvents::GetPref_DeltaFrequency(true, 0));
}

void StatisticsPanel::OnDestroy() {
    if (DisplayEvents* events = displayEvents_.get()) {
        events->OnToggleDeltaFrequency -= engine::Bind(this, &StatisticsPanel::ToggleDeltaUI);
    }
}

void StatisticsPanel::OnToggleImpedance(bool impedanceOn) {
    ResetPanel();
    ResetStatistics();
    if (engine::GameObject* button = statisticsButton.get()) {
        button->SetActive(!impedanceOn);
    }
}

runtime::DateTime StatisticsPanel::Now() {
    return runtime::DateTime::FromTimePoint(engine::Time::UtcNow(), engine::Time::UtcOffsetMinutes());
}

void StatisticsPanel::ResetPanel() {
    timeStart_ = Now();
    if (engine::Text* text = TimeStartText.get()) {
        text->SetText(timeStart_.ToString(kTimePattern));
    }
    // The counter itself is not reset; its present value becomes the baseline that later counts
    // are subtracted from.
    movingAtStart_ = movingBlocks ? movingBlocks() : 0;
    movingShown_ = 0;
    if (engine::Text* text = MovingBlocksText.get()) {
        text->SetText("0");
    }
}

std::array<float, StatisticsPanel::kAverages> StatisticsPanel::CurrentAverages() const {
    // Zero-filled first, so a missing panel leaves its entries at 0. The order is shared by
    // position with the text and image tables in UpdateStatisticsPanel; changing one alone would
    // put values under the wrong labels.
    std::array<float, kAverages> values{};
    if (const MentalStatePanel* msp = MSP.get()) {
        values[0] = msp->GetOverallAverageAttention();
        values[1] = msp->GetOverallAverageRelaxations();
        values[2] = msp->GetOverallAverageMentalWorkload();
    }
    if (const FrequencyBandPanel* fbp = FBP.get()) {
        values[3] = fbp->GetOverallAverageAlpha();
        values[4] = fbp->GetOverallAverageBeta();
        values[5] = fbp->GetOverallAverageGamma();
        values[6] = fbp->GetOverallAverageDelta();
        values[7] = fbp->GetOverallAverageTheta();
    }
    return values;
}

void StatisticsPanel::UpdateStatisticsPanel() {
    const engine::GameObject* page{mainPanel.get()};
    if (page == nullptr || !page->activeInHierarchy()) {
        return;
    }
    try {
        timeChecked_ = Now();
        if (engine::Text* text = TimeCheckText.get()) {
            text->SetText(timeChecked_.ToString(kTimePattern));
        }
        const std::uint64_t moving{movingBlocks ? movingBlocks() : 0};
        // With a baseline of 40, a count of 55 shows 15. A count below the baseline, such as 5,
        // shows 0, because the unsigned subtraction would wrap to a huge number.
        movingShown_ = moving >= movingAtStart_ ? moving - movingAtStart_ : 0;
        if (engine::Text* text = MovingBlocksText.get()) {
            text->SetText(runtime::ToString(movingShown_));
        }
        const std::array<engine::WeakRef<engine::Text>*, kAverages> texts{
            &AttentionText, &RelaxationText, &MentalText, &AlphaText, &BetaText, &GammaText, &DeltaText, &ThetaText};
        const std::array<engine::WeakRef<engine::Image>*, kAverages> images{
            &AttentionImage, &RelaxationImage, &MentalImage, &AlphaImage,
            &BetaImage,      &GammaImage,      &DeltaImage,  &ThetaImage};
        const std::array<float, kAverages> values{CurrentAverages()};
        std::array<int, kAverages> percents{};
        for (std::size_t i = 0; i < kAverages; ++i) {
            percents[i] = Percent(values[i]);
            if (engine::Text* text = texts[i]->get()) {
                text->SetText(PercentText(values[i]));
            }
        }
        for (std::size_t i = 0; i < kAverages; ++i) {
            if (engine::Image* image = images[i]->get()) {
                // Taken from the rounded percentage, so bar and text agree: 0.126 reads 13% and
                // fills 0.13.
                image->fillAmount = static_cast<float>(percents[i]) / 100.0F;
            }
        }
    } catch (const std::exception& error) {
        // An exception ends the update where it stood: texts already set keep their new values,
        // the rest their old ones.
        engine::Log::Info(std::string{kCaughtExceptionLog} + error.what());
    }
}

void StatisticsPanel::ResetStatistics() {
    if (MentalStatePanel* msp = MSP.get()) {
        msp->ResetAveraging();
    }
    if (FrequencyBandPanel* fbp = FBP.get()) {
        fbp->ResetAveraging();
    }
}

void StatisticsPanel::ToggleDeltaUI(bool status) {
    if (engine::GameObject* row = delta_parent.get()) {
        row->SetActive(status);
    }
}
