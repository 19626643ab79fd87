/*
 * Keeps the latest headband readings in arrays of atomics, so handlers on plugin threads can store
 * while other threads read without a shared lock. Incoming payloads are mostly checked for size
 * first, and a rejected one leaves the earlier readings in place; the getters return copies or
 * single elements. Atomicity holds per element, not per array: a reader that overlaps a store can
 * get a mix of old and new values.
 */
#include "manager/HeadbandDataCache.h"

#include <algorithm>

#include "manager/EnvironmentData.h"

namespace {

// Copies as many values as both sides hold. With a target of 4 and 2 values, elements 2 and 3 keep
// their earlier contents; surplus input is dropped. Callers that need all or nothing must check
// the size first.
template <std::size_t N, class T, class U>
void StoreEach(std::array<std::atomic<T>, N>& target, std::span<const U> values) {
    const std::size_t count{std::min(N, values.size())};
    for (std::size_t i{0}; i < count; ++i) {
        target[i].store(static_cast<T>(values[i]));
    }
}

// Compares only the total number of elements, not rows and columns, so the caller must supply the
// layout the getters read back: one row per channel.
template <std::size_t N>
bool StoreMatrix(std::array<std::atomic<float>, N>& target, const HBX_SDK_ANDROID::Float2DArray& matrix) {
    const auto values = matrix.values();
    if (values.size() != N) {
        return false;
    }
    StoreEach(target, values);
    return true;
}

// The loop runs over the new matrix, not the source, so rows times columns must not exceed N.
template <std::size_t N>
HBX_SDK_ANDROID::Float2DArray Snapshot(const std::array<std::atomic<float>, N>& source, int rows, int columns) {
    HBX_SDK_ANDROID::Float2DArray matrix{rows, columns};
    const auto values = matrix.values();
    for (std::size_t i{0}; i < values.size(); ++i) {
        values[i] = source[i].load();
    }
    return matrix;
}

template <std::size_t N>
std::vector<float> LoadAll(const std::array<std::atomic<float>, N>& source) {
    std::vector<float> values(N);
    for (std::size_t i{0}; i < N; ++i) {
        values[i] = source[i].load();
    }
    return values;
}

template <std::size_t N, class T>
void Zero(std::array<std::atomic<T>, N>& values) {
    for (auto& value : values) {
        value.store(T{});
    }
}

}  // namespace

bool HeadbandDataCache::StoreAccelerometer(std::span<const float> values) {
    if (values.size() != accelerometerData.size()) {
        return false;
    }
    StoreEach(accelerometerData, values);
    return true;
}

bool HeadbandDataCache::StoreChannelStatus(const std::vector<bool>& contacts) {
    if (contacts.size() != channelStatus.size()) {
        return false;
    }
    // std::vector<bool> packs its bits and cannot be viewed as a span of bool, so StoreEach does
    // not fit here.
    for (std::size_t i{0}; i < channelStatus.size(); ++i) {
        channelStatus[i].store(contacts[i]);
    }
    return true;
}

// With no contacts left, ChannelsWithContact gives 0 and HBX_Manager::IsChannelValid fails until a
// new status arrives.
void HeadbandDataCache::ClearChannelStatus() { Zero(channelStatus); }

bool HeadbandDataCache::StoreEnvironment(std::string_view text) {
    // Parsing finishes before the first store, so a text that fails changes none of the three
    // groups.
    const auto data = EnvironmentData::Parse(text);
    if (!data) {
        return false;
    }
    StoreEach(gammaReading, std::span<const float>{data->gamma});
    StoreEach(meanReading, std::span<const float>{data->mean});
    StoreEach(fiftysixtyReading, std::span<const float>{data->fiftySixty});
    return true;
}

bool HeadbandDataCache::StoreFrequencyBand(const HBX_SDK_ANDROID::Float2DArray& matrix) {
    return StoreMatrix(frequencyBandData, matrix);
}

bool HeadbandDataCache::StoreFrequencyBandRaw(const HBX_SDK_ANDROID::Float2DArray& matrix) {
    return StoreMatrix(frequencyBandDataRaw, matrix);
}

bool HeadbandDataCache::StoreFrequencyBandNorm(const HBX_SDK_ANDROID::Float2DArray& matrix) {
    return StoreMatrix(frequencyBandDataNorm, matrix);
}

// Has no size check: a short payload updates only the leading entries and the rest keep their last
// values.
void HeadbandDataCache::StoreImpedance(std::span<const float> values) { StoreEach(eegImpedanceValues, values); }

bool HeadbandDataCache::StoreCalibration(std::span<const float> values) {
    if (values.size() != calibrationParametersData.size()) {
        return false;
    }
    StoreEach(calibrationParametersData, values);
    return true;
}

// Element 2 is the validity flag, and the length decides where the readings are. {97, 72, 1} and
// {0, 0, 1, 97, 72} both store 97 and 72, while {97, 72, 0} sets both to zero. Fewer than 3 values
// change nothing.
bool HeadbandDataCache::StoreSPO2AndHeartRate(std::span<const int> values) {
    if (values.size() < 3) {
        return false;
    }
    const bool valid{values[2] != 0};
    ppgStatus.store(valid);
    if (!valid) {
        SPO2.store(0);
        heartRate.store(0);
    } else if (values.size() == 5) {
        SPO2.store(values[3]);
        heartRate.store(values[4]);
    } else {
        SPO2.store(values[0]);
        heartRate.store(values[1]);
    }
    return true;
}

bool HeadbandDataCache::StoreMagene(std::span<const float> values) {
    if (values.size() < 4) {
        // A short payload would leave the record half filled.
        return false;
    }
    mageneData.Store(MageneData{values[0], values[1], values[2], values[3]});
    return true;
}

// Resets just these three groups; contacts, accelerometer, calibration and the raw and normalised
// bands keep what they hold.
void HeadbandDataCache::ZeroForInit() {
    Zero(eegImpedanceValues);
    Zero(mentalStateData);
    Zero(frequencyBandData);
}

// Limited on reading, not on storing: a stored 1.3 is returned as 1.
float HeadbandDataCache::GetMentalWL() const { return std::clamp(mentalStateData[2].load(), 0.0F, 1.0F); }

// An index out of range gives 999, which is positive, so a sign test like the one in
// IsChannelValid does not reveal a bad index.
float HeadbandDataCache::GetAccel(int dimension) const {
    if (dimension < 0 || dimension >= static_cast<int>(accelerometerData.size())) {
        return 999.0F;
    }
    return accelerometerData[static_cast<std::size_t>(dimension)].load();
}

bool HeadbandDataCache::GetChannelStatus(int channel) const {
    // The range tests come first and short-circuit: a negative channel cast to std::size_t would
    // index far outside the array.
    return channel >= 0 && channel < kChannels && channelStatus[static_cast<std::size_t>(channel)].load();
}

bool HeadbandDataCache::GetAllChannelStatus() const {
    return std::all_of(channelStatus.begin(), channelStatus.end(), [](const auto& c) { return c.load(); });
}

int HeadbandDataCache::ChannelsWithContact() const {
    return static_cast<int>(
        std::count_if(channelStatus.begin(), channelStatus.end(), [](const auto& c) { return c.load(); }));
}

HBX_SDK_ANDROID::Float2DArray HeadbandDataCache::GetFrequencyBand() const {
    return Snapshot(frequencyBandData, kChannels, kBands);
}

// An index out of range gives 0, which a caller cannot tell from a stored zero.
float HeadbandDataCache::GetFrequencyBand(int channel, int band) const {
    if (channel < 0 || channel >= kChannels || band < 0 || band >= kBands) {
        return 0.0F;
    }
    // Row-major order: channel 0 fills the first kBands elements, and channel 1 band 0 is element
    // kBands.
    return frequencyBandData[static_cast<std::size_t>(channel * kBands + band)].load();
}

HBX_SDK_ANDROID::Float2DArray HeadbandDataCache::GetFrequencyBandRaw() const {
    return Snapshot(frequencyBandDataRaw, kChannels, kBandValues);
}

HBX_SDK_ANDROID::Float2DArray HeadbandDataCache::GetFrequencyBandNorm() const {
    return Snapshot(frequencyBandDataNorm, kChannels, kBandValues);
}

std::vector<float> HeadbandDataCache::GetEEGImpedance() const { return LoadAll(eegImpedanceValues); }

std::vector<float> HeadbandDataCache::GetCalibrationParameters() const { return LoadAll(calibrationParametersData); }
