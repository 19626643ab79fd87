/*
 * Keeps the largest jump between consecutive readings, which EndBlock compares with the threshold
 * and sets back to zero.
 */
#include "streaming/MotionDetector.h"

#include <algorithm>
#include <cmath>

namespace streaming {

void MotionDetector::AddReading(const std::array<float, 3>& accelerationG) {
    if (haveLast_) {
        const float dx{accelerationG[0] - last_[0]};
        const float dy{accelerationG[1] - last_[1]};
        const float dz{accelerationG[2] - last_[2]};
        largestChangeG_ = std::max(largestChangeG_, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    last_ = accelerationG;
    haveLast_ = true;
}

MotionDetector::Block MotionDetector::EndBlock() {
    const Block block{largestChangeG_ > thresholdG_, largestChangeG_};
    largestChangeG_ = 0.0F;
    ++blocks_;
    if (block.moving) {
        ++movingBlocks_;
    }
    return block;
}

// The threshold and both block counters survive. last_ may keep its old value, because AddReading
// ignores it until haveLast_ is set again.
void MotionDetector::Reset() {
    haveLast_ = false;
    largestChangeG_ = 0.0F;
}

}  // namespace streaming
