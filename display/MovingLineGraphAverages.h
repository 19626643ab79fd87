#pragma once

#include <array>
#include <cstddef>
#include <span>

// The last few values of a curve, for its smoothed twin: appending past the limit drops the oldest. A fixed
// buffer, so a panel that adds every block does not allocate. Main thread only.
class MovingAverageList {
public:
    static constexpr std::size_t kCapacity{3};

    void Add(float value) {
        if (count_ == kCapacity) {
            for (std::size_t i{1}; i < kCapacity; ++i) {
                values_[i - 1] = values_[i];
            }
            --count_;
        }
        values_[count_++] = value;
    }
    void Clear() { count_ = 0; }
    std::size_t size() const { return count_; }
    // Oldest first.
    std::span<const float> values() const { return std::span<const float>{values_}.first(count_); }
    // 0 while empty.
    float Mean() const {
        if (count_ == 0) {
            return 0.0F;
        }
        float sum{0.0F};
        for (std::size_t i{0}; i < count_; ++i) {
            sum += values_[i];
        }
        return sum / static_cast<float>(count_);
    }

private:
    std::array<float, kCapacity> values_{};
    std::size_t count_{0};
};

// An average kept as a sum and a count since the last reset.
struct OverallAverage {
    float sum{0.0F};
    float count{0.0F};

    void Add(float value) {
        sum += value;
        count += 1.0F;
    }
    void Reset() { *this = {}; }
    // 0 while the whole count is 0, else sum / count.
    float Average() const {
        const auto whole = static_cast<long long>(count);
        return whole == 0 ? 0.0F : sum / static_cast<float>(whole);
    }
};
