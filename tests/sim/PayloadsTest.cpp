#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "sim/Payloads.h"

namespace {

// A receiver that keeps a payload must never see it change; one that let go gets the same object refilled.
TEST(ReusablePayload, AKeptPayloadStaysAsItWasAndAReleasedOneIsFilledAgain) {
    sim::ReusablePayload<float> slot;
    const std::array<float, 3> first{1, 2, 3};
    const std::array<float, 2> second{4, 5};

    auto kept = slot.Fill(std::span<const float>{first});
    auto next = slot.Fill(std::span<const float>{second});
    EXPECT_NE(next.get(), kept.get());
    EXPECT_EQ(*kept->data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(*next->data, (std::vector<float>{4, 5}));

    const auto* refilled = next.get();
    next.reset();
    const auto again = slot.Fill(std::span<const float>{first});
    EXPECT_EQ(again.get(), refilled);
    EXPECT_EQ(*again->data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(*kept->data, (std::vector<float>{1, 2, 3}));
}

// A payload may outlive the band that sent it, and be let go on another thread.
TEST(ReusablePayload, APayloadOutlivesItsSenderAndMayBeLetGoOnAnyThread) {
    std::shared_ptr<const platform::JavaBoolArrayObject> kept;
    {
        sim::ReusablePayload<bool> slot;
        const std::array<bool, 2> contacts{true, false};
        kept = slot.Fill(std::span<const bool>{contacts});
    }
    EXPECT_EQ(*kept->data, (std::vector<bool>{true, false}));
    std::thread{[payload = std::move(kept)]() mutable { payload.reset(); }}.join();
}

}  // namespace
