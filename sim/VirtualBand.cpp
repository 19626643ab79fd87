/*
 * Simulates one device of the virtual world, tick by tick, and reports to the app through its
 * callbacks. For a headband, Tick gets samples from FillTick, gathers them into a second, runs the
 * processor over it, then passes the block to DeliverSecond and the device's state to SendStatus;
 * another device just sends ride data once a second. BeginConnection must come before the ticks of
 * a connection, since it resets the counters they share. Blocks delayed by DeliverSecond wait in a
 * ring until SendHeldBlocks is called with a time that reaches them.
 */
#include "sim/VirtualBand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "sim/Payloads.h"

namespace sim {

namespace {

// The electrodes over the eyes see blinks fully, the outer ones a little.
constexpr std::array<double, kChannelCount> kBlinkWeights{0.4, 1.0, 1.0, 0.4};
constexpr int kBatterySeconds{30};
constexpr int kSecondsPerBatteryPercent{300};

// The texts are written into a buffer the band keeps, so that a warm second
// allocates nothing.
void AppendFixed(std::string& out, double value, int decimals) {
    std::array<char, 32> buffer{};
    const auto result{
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals)};
    out.append(buffer.data(), result.ptr);
}

// Without a precision, to_chars writes the shortest text that reads back as the same float, so
// 0.0F becomes "0".
void AppendShortest(std::string& out, float value) {
    std::array<char, 32> buffer{};
    const auto result{std::to_chars(buffer.data(), buffer.data() + buffer.size(), value)};
    out.append(buffer.data(), result.ptr);
}

void AppendInteger(std::string& out, int value) {
    std::array<char, 16> buffer{};
    const auto result{std::to_chars(buffer.data(), buffer.data() + buffer.size(), value)};
    out.append(buffer.data(), result.ptr);
}

}  // namespace

// The other members read settings_ and not the parameter, which has been moved from. The band's
// own random engine gets a different seed from the model's, yet both follow from the one in the
// settings, so a run can be repeated.
VirtualBand::VirtualBand(DeviceScenario settings, double mainsHz)
    : settings_{std::move(settings)},
      mainsHz_{mainsHz},
      model_{settings_.seed},
      processor_{mainsHz},
      engine_{settings_.seed + 7919U} {}

// Clears what belongs to one connection, including blocks still held from the last one, which are
// dropped unsent. The total distance, the position in the looping replay, the loss carry and the
// settings stay, so a firmware update outlives a reconnect. The battery starts again from its
// configured level, because it is worked out from secondsConnected_.
void VirtualBand::BeginConnection(double now) {
    processor_.Reset();
    connectedAt_ = now;
    now_ = now;
    mode_ = LeadOffMode::DC;
    calibrating_ = false;
    streaming = false;
    haveSecond_ = false;
    tickInSecond_ = 0;
    secondsConnected_ = 0;
    distanceKm_ = 0.0;
    lastDirection_.clear();
    sessionRow_ = 0;
    sessionSecond_ = false;
    sessionStarted_ = false;
    heldFirst_ = 0;
    heldCount_ = 0;
    heldSendPosted = false;
}

// Starts the session at its first row. With a null recording, FillTick falls back to the looping
// replay or the model.
void VirtualBand::UseSessionReplay(std::shared_ptr<const SessionRecording> recording) {
    session_ = std::move(recording);
    sessionRow_ = 0;
    sessionSecond_ = false;
    sessionStarted_ = false;
}

// Loses one percent for each 300 seconds connected, in whole steps: from 80, 899 seconds give 78
// and 900 give 77. It stops at 0.
int VirtualBand::batteryPercent() const {
    return std::max(0, settings_.batteryPercent - secondsConnected_ / kSecondsPerBatteryPercent);
}

std::string VirtualBand::DirectionText() const { return settings_.upsideDown ? "DOWN" : "UP"; }

// A factor around 1: a draw of 0.5 with fraction 0.02 gives 1.01. Each call takes a number from
// engine_, so adding, dropping or reordering calls changes the later random values for the same
// seed.
float VirtualBand::Jitter(float fraction) { return 1.0F + fraction * uniform_(engine_); }

void VirtualBand::SendGreeting(const CallbackSet& callbacks) {
    if (!isHeadband() || !callbacks.eeg) {
        return;
    }
    callbacks.eeg->GetKelvaraVersion(Text(settings_.version));
    callbacks.eeg->EEG_GetFirmWareVersion(Text(settings_.firmware));
    callbacks.eeg->EEG_GetBattery(Text(std::to_string(batteryPercent())));
    // Remembered so that SendStatus does not report the same direction again a second later.
    lastDirection_ = DirectionText();
    callbacks.eeg->EEG_GetDirection(Text(lastDirection_));
    // The band's start acknowledgement tells the app it is ready for commands.
    callbacks.eeg->commandACK(Text("START"));
}

// Changes the state that later SendStatus calls read and returns the acknowledgement for the
// caller to deliver; nothing is sent from here. An unknown command changes nothing and gives
// nullopt. A second COMMAND_CAL_START restarts the settling from its beginning.
std::optional<std::string> VirtualBand::Command(std::string_view command, double now) {
    if (command == "COMMAND_DC_LEADOFF") {
        mode_ = LeadOffMode::DC;
    } else if (command == "COMMAND_AC_LEADOFF") {
        mode_ = LeadOffMode::AC;
    } else if (command == "COMMAND_CAL_START") {
        calibrating_ = true;
        calibrationStart_ = now;
    } else if (command == "COMMAND_CAL_STOP") {
        calibrating_ = false;
    } else {
        return std::nullopt;
    }
    return std::string{command} + "_ACK";
}

void VirtualBand::ApplyFirmwareUpdate() {
    if (!settings_.updateFirmware.empty()) {
        settings_.firmware = settings_.updateFirmware;
    }
}

// Built anew from settings_ for each generated tick, so a changed contact or impedance shows in
// the very next one.
std::array<ChannelCondition, kChannelCount> VirtualBand::Conditions() const {
    std::array<ChannelCondition, kChannelCount> channels{};
    for (std::size_t c{0}; c < kChannelCount; ++c) {
        channels[c].contact = settings_.contact[c];
        channels[c].impedanceOhms = settings_.impedanceOhms[c];
        channels[c].blinkWeight = kBlinkWeights[c];
        channels[c].railWithoutContact = settings_.railWithoutContact;
    }
    return channels;
}

// Fills one tick, channel after channel, from the first source that applies: a row of the session,
// the looping replay, or the model. The choice for the session is made on a second's first tick
// and kept to its end, so a row is never mixed with another source unless the replay itself is
// exchanged.
void VirtualBand::FillTick(std::span<float> tick) {
    if (session_ && tickInSecond_ == 0) {
        // A row of the session takes a whole second, so a stream that begins within a second begins with the next.
        sessionSecond_ = streaming && sessionRow_ < session_->size();
        // Once per connection, the processor forgets the seconds before the session, so that they
        // cannot colour the results of its first row.
        if (sessionSecond_ && !sessionStarted_) {
            processor_.Reset();
            sessionStarted_ = true;
        }
    }
    if (sessionSecond_) {
        const RawEegRecording::Block& block{session_->BlockAt(sessionRow_)};
        for (std::size_t c{0}; c < kChannelCount; ++c) {
            // The row is channel-major, so each channel's piece lies a whole second apart. If a
            // tick holds 50 of the 250 samples, channel 2 in tick 3 starts at 2 * 250 + 3 * 50 =
            // 650.
            const std::size_t from{c * kSamplesPerSecond + static_cast<std::size_t>(tickInSecond_) * kSamplesPerTick};
            std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(from), kSamplesPerTick,
                        tick.begin() + static_cast<std::ptrdiff_t>(c * kSamplesPerTick));
        }
        return;
    }
    // replaySecond_ grows without limit here; BlockAt wraps it round to the recording's length.
    if (replay_) {
        const RawEegRecording::Block& block{replay_->BlockAt(replaySecond_)};
        for (std::size_t c{0}; c < kChannelCount; ++c) {
            const std::size_t from{c * kSamplesPerSecond + static_cast<std::size_t>(tickInSecond_) * kSamplesPerTick};
            std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(from), kSamplesPerTick,
                        tick.begin() + static_cast<std::ptrdiff_t>(c * kSamplesPerTick));
        }
        return;
    }
    model_.Generate(settings_.mind, Conditions(), mainsHz_, kSamplesPerTick, tick);
}

// Counts its own calls to find the second's end and does not compare times, so it must be called
// kTicksPerSecond times for each second; `now` serves for due times and status values.
void VirtualBand::Tick(double now, const CallbackSet& callbacks, const EnvironmentThresholds& thresholds) {
    now_ = now;
    if (!isHeadband()) {
        if (++tickInSecond_ == kTicksPerSecond) {
            tickInSecond_ = 0;
            ++secondsConnected_;
            SendMagene(callbacks);
        }
        return;
    }
    FillTick(tick_);
    // Puts each channel's samples at their place in the channel-major second, the reverse of the
    // cut FillTick makes from a recorded row.
    for (std::size_t c{0}; c < kChannelCount; ++c) {
        std::copy_n(
            tick_.begin() + static_cast<std::ptrdiff_t>(c * kSamplesPerTick), kSamplesPerTick,
            second_.begin() + static_cast<std::ptrdiff_t>(c * kSamplesPerSecond +
                                                          static_cast<std::size_t>(tickInSecond_) * kSamplesPerTick));
    }
    if (streaming && callbacks.eeg) {
        callbacks.eeg->EEG_GetRawData200ms(payloads_.tick.Fill(std::span<const float>{tick_}));
    }
    if (++tickInSecond_ < kTicksPerSecond) {
        return;
    }
    tickInSecond_ = 0;
    ++secondsConnected_;
    ++replaySecond_;
    // A session replay sends only its rows: not the second of the model in which the stream began.
    const bool sendsBlock{!session_ || sessionSecond_};
    // sendsBlock is worked out before this, because the flag it reads is cleared here. The row
    // counts as played even if streaming stopped during the second, in which case its block is not
    // sent.
    if (sessionSecond_) {
        ++sessionRow_;
        sessionSecond_ = false;
    }
    // Runs whether or not the app is streaming, because the environment text in SendStatus needs
    // the shares and means in out_.
    processor_.Process(second_, out_);
    haveSecond_ = true;
    if (streaming && sendsBlock && callbacks.eeg) {
        DeliverSecond(now, callbacks);
    }
    SendStatus(now, callbacks, thresholds);
}

// Sends the finished second now, holds it for later or loses it. Losses are spread evenly and not
// drawn at random: with a fraction of 0.25 the carry goes 0.25, 0.5, 0.75, 1.0 and the fourth
// block is dropped. The small tolerance is needed because ten additions of 0.1 end just below 1.
void VirtualBand::DeliverSecond(double now, const CallbackSet& callbacks) {
    lossCarry_ += std::clamp(blockLossFraction, 0.0, 1.0);
    if (lossCarry_ >= 1.0 - 1e-9) {
        lossCarry_ -= 1.0;
        return;
    }
    const double delay{std::clamp(blockDelaySeconds, 0.0, kMaxBlockDelaySeconds)};
    // Without a delay a block still has to queue while older ones are held, or it would arrive
    // before them.
    if (delay <= 0.0 && heldCount_ == 0) {
        SendSecond(callbacks, second_, out_);
        return;
    }
    // The ring gets its storage with the first block that is held, so a band without delays never
    // allocates it.
    if (held_.empty()) {
        held_.resize(kHeldBlocks);
    }
    if (heldCount_ == held_.size()) {
        // Cannot happen within kMaxBlockDelaySeconds; the oldest goes now rather than being lost.
        SendHeldBlocks(held_[heldFirst_].due, callbacks);
    }
    // A block never overtakes one held before it.
    const double after{heldCount_ > 0 ? held_[(heldFirst_ + heldCount_ - 1) % held_.size()].due : now};
    HeldBlock& block{held_[(heldFirst_ + heldCount_) % held_.size()]};
    // If the delay shrinks, the block waits for its predecessor: with one due at 12, a block made
    // at 11 without delay is also due at 12. Due times in the ring therefore never decrease.
    block.due = std::max(now + delay, after);
    // Copies are needed, because the next second overwrites second_ and out_ while this block
    // waits.
    block.second = second_;
    block.out = out_;
    ++heldCount_;
}

// The first block in the ring is the earliest due, so this is the time at which SendHeldBlocks
// next has work; nullopt means nothing is held.
std::optional<double> VirtualBand::NextHeldBlockDue() const {
    if (heldCount_ == 0) {
        return std::nullopt;
    }
    return held_[heldFirst_].due;
}

// Sends the blocks that have come due, oldest first. Without an EEG delegate they are still taken
// off the ring, so they do not pile up for a later one. It does not look at `streaming`.
void VirtualBand::SendHeldBlocks(double now, const CallbackSet& callbacks) {
    while (heldCount_ > 0 && held_[heldFirst_].due <= now + 1e-9) {
        const HeldBlock& block{held_[heldFirst_]};
        if (callbacks.eeg) {
            SendSecond(callbacks, block.second, block.out);
        }
        heldFirst_ = (heldFirst_ + 1) % held_.size();
        --heldCount_;
    }
}

// Needs a delegate: both callers check callbacks.eeg first. The results come from `out` and not
// out_, since a held block belongs to an earlier second.
void VirtualBand::SendSecond(const CallbackSet& callbacks, const std::array<float, kBlockValues>& second,
                             const EegSecond& out) {
    platform::EEGDelegateInterface& eeg{*callbacks.eeg};
    eeg.EEG_GetRawDataFloat(payloads_.raw.Fill(std::span<const float>{second}));
    // lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    std::transform(second.begin(), second.end(), rounded_.begin(),
                   [](float v) { return static_cast<int>(std::lround(v)); });
    eeg.EEG_GetRawData(payloads_.rawInt.Fill(std::span<const int>{rounded_}));
    eeg.EEG_GetFilteredData(payloads_.filtered.Fill(std::span<const float>{out.filtered}));
    eeg.EEG_GetABDT(payloads_.bands.Fill(std::span<const float>{out.bands}));
    eeg.EEG_GetABDTRaw(payloads_.bandsRaw.Fill(std::span<const float>{out.rawValues}));
    eeg.EEG_GetABDTNorm(payloads_.bandsNorm.Fill(std::span<const float>{out.normalisedValues}));
    eeg.EEG_GetAttention(out.attention);
    eeg.EEG_GetRelaxation(out.relaxation);
    eeg.EEG_GetMentalWorkload(out.workload);
}

// Goes out once a second while connected, streaming or not. The lead-off mode picks one of two
// reports, contact flags for DC or impedances for AC, never both in one second.
void VirtualBand::SendStatus(double now, const CallbackSet& callbacks, const EnvironmentThresholds& thresholds) {
    if (!callbacks.eeg) {
        return;
    }
    platform::EEGDelegateInterface& eeg{*callbacks.eeg};
    if (mode_ == LeadOffMode::DC) {
        eeg.EEG_ChannelStatus(payloads_.contact.Fill(std::span<const bool>{settings_.contact}));
    } else {
        std::array<float, kChannelCount> ohms{};
        for (std::size_t c{0}; c < kChannelCount; ++c) {
            // An electrode without contact gives the fixed open value and takes no random number.
            ohms[c] = settings_.contact[c] ? static_cast<float>(settings_.impedanceOhms[c]) * Jitter(0.02F)
                                           : kOpenElectrodeOhms;
        }
        eeg.EEG_GetImpedance(payloads_.impedance.Fill(std::span<const float>{ohms}));
    }

    // Acceleration in g: Y points up through the wearer's head, so it reads
    // about +1 upright and -1 upside down. The second generation also reports
    // its orientation (pitch, roll, yaw in degrees).
    const float up{settings_.upsideDown ? -1.0F : 1.0F};
    // Nine values go out for either generation; the first generation leaves the last six at 0.
    std::array<float, 9> acc{0.03F * Jitter(0.5F), 0.98F * up * Jitter(0.01F), 0.12F * Jitter(0.3F), 0, 0, 0, 0, 0, 0};
    if (settings_.generation == 2) {
        acc[3] = 5.0F * Jitter(0.2F);
        acc[4] = settings_.upsideDown ? 180.0F : 0.0F;
        acc[5] = 0.0F;
    }
    eeg.EEG_GetAccXYZ(payloads_.acc.Fill(std::span<const float>{acc}));
    if (DirectionText() != lastDirection_) {
        lastDirection_ = DirectionText();
        eeg.EEG_GetDirection(Text(lastDirection_));
    }

    if (calibrating_) {
        // The gains settle from their factory values towards 1.
        const double settle{std::exp(-(now - calibrationStart_) / 4.0)};
        const std::array<float, 3> gains{static_cast<float>(1.0 - 0.08 * settle),
                                         static_cast<float>(1.0 + 0.07 * settle),
                                         static_cast<float>(1.0 - 0.05 * settle)};
        eeg.EEG_GetCalibrationParameters(payloads_.calibration.Fill(std::span<const float>{gains}));
    }

    eeg.EEG_GetConnectionStatus(settings_.goodLink);
    const bool anyContact{std::any_of(settings_.contact.begin(), settings_.contact.end(), [](bool b) { return b; })};
    // The settling time runs from the start of the connection, so an electrode that gains contact
    // later does not start it again.
    eeg.EEG_GetSignalReadyStatus(anyContact && now - connectedAt_ >= kSignalSettleSeconds);

    const bool ppg{settings_.ppgContact};
    // Without PPG contact both readings are 0. The oxygen value is clamped after its random step,
    // so it stays within 70 to 100.
    const int spo2{ppg ? std::clamp(settings_.spo2 + static_cast<int>(std::lround(uniform_(engine_))), 70, 100) : 0};
    const int heartRate{ppg ? settings_.heartRate + static_cast<int>(std::lround(2.0F * uniform_(engine_))) : 0};
    // The generations order the values differently: the second puts the contact flag before oxygen
    // and heart rate, the first puts it after them.
    if (settings_.generation == 2) {
        // Values 0 and 1: perfusion index (hundredths of a percent) and signal quality.
        const std::array<int, 5> values{ppg ? 215 : 0, ppg ? 92 : 0, ppg ? 1 : 0, spo2, heartRate};
        eeg.GetSPO2AndHeartRate(payloads_.spo2.Fill(std::span<const int>{values}));
    } else {
        const std::array<int, 3> values{spo2, heartRate, ppg ? 1 : 0};
        eeg.GetSPO2AndHeartRate(payloads_.spo2.Fill(std::span<const int>{values}));
    }
    // Raw PPG: 25 samples of the pulse wave for this second.
    std::array<int, 25> pulse{};
    for (std::size_t i{0}; i < pulse.size(); ++i) {
        // The samples cover the second that has just ended. Absolute time and the steady heart
        // rate from the settings, not the varied one reported above, keep the wave unbroken from
        // one second to the next. At 75 beats a minute, t = 10.5 gives 13.125 beats, so a phase of
        // 0.125.
        const double t{now - 1.0 + static_cast<double>(i) / 25.0};
        const double phase{std::fmod(t * settings_.heartRate / 60.0, 1.0)};
        // A main peak a fifth of the way into the beat, followed by a lower one, 0.35 as high, at
        // its middle.
        const double wave{std::exp(-std::pow((phase - 0.2) / 0.08, 2.0)) +
                          0.35 * std::exp(-std::pow((phase - 0.5) / 0.1, 2.0))};
        pulse[i] = ppg ? static_cast<int>(std::lround(52000.0 + 2400.0 * wave + 40.0 * uniform_(engine_))) : 0;
    }
    eeg.PPG_GetRawData(payloads_.pulse.Fill(std::span<const int>{pulse}));

    // The same string is refilled for the environment, battery and ride texts, so its contents
    // last just until the next of them is written.
    text_->clear();
    AppendEnvironmentText(*text_, thresholds);
    eeg.EEG_GetEnvironmentData(text_);
    // secondsConnected_ is already at least 1 here, so the first of these reports comes after 30
    // seconds; SendGreeting covers the start.
    if (secondsConnected_ % kBatterySeconds == 0) {
        text_->clear();
        AppendInteger(*text_, batteryPercent());
        eeg.EEG_GetBattery(text_);
    }
}

// One second at `speed` adds speed / 3600 km, so 36 km/h adds 0.01. The distances grow before the
// delegate is checked and so count even when nobody listens. Without jitter, a first second at 36
// km/h and 80 rpm reads "36.00>0.010>0.01>80".
void VirtualBand::SendMagene(const CallbackSet& callbacks) {
    const double speed{settings_.speedKmh * static_cast<double>(Jitter(0.03F))};
    distanceKm_ += speed / 3600.0;
    totalDistanceKm_ += speed / 3600.0;
    if (!callbacks.magene) {
        return;
    }
    std::string& text{*text_};
    text.clear();
    AppendFixed(text, speed, 2);
    text += '>';
    AppendFixed(text, distanceKm_, 3);
    text += '>';
    AppendFixed(text, totalDistanceKm_, 2);
    text += '>';
    AppendFixed(text, settings_.cadenceRpm * static_cast<double>(Jitter(0.03F)), 0);
    callbacks.magene->MAG_Data(text_);
}

std::string VirtualBand::EnvironmentText(const EnvironmentThresholds& thresholds) const {
    std::string text;
    AppendEnvironmentText(text, thresholds);
    return text;
}

// One channel above its threshold is enough for an alarm; a value equal to it is not. Until the
// first second of a connection is processed, haveSecond_ keeps out figures left in out_ by an
// earlier one, and the text is "ENV" followed by fourteen zeros.
void VirtualBand::AppendEnvironmentText(std::string& text, const EnvironmentThresholds& thresholds) const {
    // "ENV", gamma x4, gamma alarm, mean x4, mains alarm... see the docs; fields
    // 0, 5 and 10 are markers: 5 says a gamma reading passes its threshold, 10
    // says a mains reading passes its threshold.
    bool gammaHigh{false};
    bool mainsHigh{false};
    for (std::size_t c{0}; c < kChannelCount; ++c) {
        gammaHigh = gammaHigh || (haveSecond_ && out_.gammaShare[c] > thresholds.gamma);
        mainsHigh = mainsHigh || (haveSecond_ && out_.mainsShare[c] > thresholds.mains);
    }
    text += "ENV";
    for (std::size_t c{0}; c < kChannelCount; ++c) {
        text += ',';
        AppendShortest(text, haveSecond_ ? out_.gammaShare[c] : 0.0F);
    }
    text += gammaHigh ? ",1" : ",0";
    for (std::size_t c{0}; c < kChannelCount; ++c) {
        text += ',';
        AppendShortest(text, haveSecond_ ? out_.meanMicrovolts[c] : 0.0F);
    }
    text += mainsHigh ? ",1" : ",0";
    for (std::size_t c{0}; c < kChannelCount; ++c) {
        text += ',';
        AppendShortest(text, haveSecond_ ? out_.mainsShare[c] : 0.0F);
    }
}

}  // namespace sim
