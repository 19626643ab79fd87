#include "sim/signal/PinkNoise.h"

namespace sim {

PinkNoise::PinkNoise(std::uint32_t seed) : engine_{seed} {}

float PinkNoise::NextWhite() { return white_(engine_); }

float PinkNoise::Next() {
    const float white{NextWhite()};
    b0_ = 0.99886F * b0_ + white * 0.0555179F;
    b1_ = 0.99332F * b1_ + white * 0.0750759F;
    b2_ = 0.96900F * b2_ + white * 0.1538520F;
    b3_ = 0.86650F * b3_ + white * 0.3104856F;
    b4_ = 0.55000F * b4_ + white * 0.5329522F;
    b5_ = -0.7616F * b5_ - white * 0.0168980F;
    const float pink{b0_ + b1_ + b2_ + b3_ + b4_ + b5_ + b6_ + white * 0.5362F};
    b6_ = white * 0.115926F;
    // The filter bank has a gain of about 3.5 over this range; scale it back.
    return pink * 0.3F;
}

}  // namespace sim
