#pragma once

#include <array>
#include <cstdint>

namespace streaming {

// Marks the EEG blocks recorded while the head moved. The headband's accelerometer gives the acceleration in g
// along X, Y and Z; a block is moving when the acceleration changed, between two readings heard during the block
// (the first compared with the last reading of the block before), by more than the threshold. A band worn still
// only jitters by a few hundredths of a g, whichever way up it sits, so orientation alone never marks a block.
// Plain class, no clock; one owner on one thread.
class MotionDetector {
public:
    // The change (in g, the length of the difference vector between two readings) above which a block is moving.
    static constexpr float kDefaultThresholdG{0.25F};

    struct Block {
        bool moving{false};
        // The largest change between two readings heard for the block, in g; 0 without two readings.
        float changeG{0.0F};
    };

    explicit MotionDetector(float thresholdG = kDefaultThresholdG) : thresholdG_{thresholdG} {}

    // A reading of the accelerometer.
    void AddReading(const std::array<float, 3>& accelerationG);
    // Ends the block: the verdict on the readings since the last EndBlock. The last reading stays the start of the
    // next block's change.
    Block EndBlock();
    // Drops the change heard since the last EndBlock but keeps the last reading, so the next block's change starts
    // from it (readings heard while no blocks come, which belong to no block).
    void ClearChange() { largestChangeG_ = 0.0F; }
    // Forgets every reading (a new connection: the previous band's last reading says nothing about this one).
    void Reset();

    void SetThreshold(float thresholdG) { thresholdG_ = thresholdG; }
    float threshold() const { return thresholdG_; }
    std::uint64_t blocks() const { return blocks_; }
    std::uint64_t movingBlocks() const { return movingBlocks_; }

private:
    float thresholdG_;
    std::array<float, 3> last_{};
    bool haveLast_{false};
    float largestChangeG_{0.0F};
    std::uint64_t blocks_{0};
    std::uint64_t movingBlocks_{0};
};

}  // namespace streaming
