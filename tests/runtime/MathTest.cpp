/*
 * Pins down rounding and interpolation helpers by comparing their results with values worked out
 * beforehand. Most tests walk a constant table, and a scoped trace puts the row's value or name
 * into a failure message, so one bad row can be told from the rest while the others still run.
 * Math is tried on doubles with digits and rounding modes, Mathf mostly on floats. The tests share
 * no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Math.h"
#include "runtime/MathF.h"

namespace {

using runtime::Math;
using runtime::Mathf;
using runtime::MidpointRounding;

// A half goes to the even neighbour: 12.5 gives 12 and 37.5 gives 38, while 2.4999 and 2.5001 go
// to the nearer number.
TEST(Math, RoundTakesHalvesToEven) {
    static const struct {
        double value;
        double want;
    } cases[] = {
        {12.5, 12},
        {37.5, 38},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-2.5, -2},
        {-3.5, -4},
        {2.4999, 2},
        {2.5001, 3},
        {-0.4, -0.0},
        {1e300, 1e300},
        // 2 500 and 3 500 ohms shown in kilohms.
        {2500.0 / 1000.0, 2},
        {3500.0 / 1000.0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Math::Round(c.value), c.want);
    }
    // 0.0 and -0.0 compare equal, so the table cannot show that the sign survives; NaN equals
    // nothing, itself included, and needs isnan.
    EXPECT_TRUE(std::signbit(Math::Round(-0.4)));
    EXPECT_TRUE(std::isnan(Math::Round(std::nan(""))));
}

TEST(Math, RoundWithDigitsAndModes) {
    static const struct {
        const char* name;
        double got;
        double want;
    } cases[] = {
        {"to even at two digits", Math::Round(0.125, 2), 0.12},
        {"to even at one digit", Math::Round(0.25, 1), 0.2},
        {"scaled binary value below the half", Math::Round(1.005, 2, MidpointRounding::AwayFromZero), 1.0},
        {"scaled value exactly half", Math::Round(2.675, 2), 2.68},
        {"away from zero", Math::Round(0.125, 2, MidpointRounding::AwayFromZero), 0.13},
        {"away from zero negative", Math::Round(-2.5, MidpointRounding::AwayFromZero), -3},
        {"away from zero below half", Math::Round(2.4, MidpointRounding::AwayFromZero), 2},
        {"to zero", Math::Round(-2.7, MidpointRounding::ToZero), -2},
        {"down", Math::Round(2.7, MidpointRounding::ToNegativeInfinity), 2},
        {"up", Math::Round(2.1, MidpointRounding::ToPositiveInfinity), 3},
        {"digits clamped", Math::Round(1.23456789, 40), Math::Round(1.23456789, 15)},
        {"too large to scale", Math::Round(1e17 + 0.0, 3), 1e17},
        {"fraction of 59.96 to one decimal", Math::Round(std::fmod(59.96, 1.0), 1), 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.got, c.want);
    }
}

TEST(Mathf, RoundingToWholeNumbers) {
    static const struct {
        float value;
        float round;
        int toInt;
        int floor;
        int ceil;
    } cases[] = {
        {2.5f, 2, 2, 2, 3},
        {3.5f, 4, 4, 3, 4},
        {-2.5f, -2, -2, -3, -2},
        {0.49999997f, 0, 0, 0, 1},
        {12.5f, 12, 12, 12, 13},
        {-0.6f, -1, -1, -1, 0},
        // The number of samples per fixed step of 0.02 s at 250 Hz.
        {0.02f * 250.0f, 5, 5, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::Round(c.value), c.round);
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.toInt);
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil);
    }
}

// Lerp limits its factor to 0..1, so a factor of 2 stops at 20, while LerpUnclamped goes on to 10
// + 10 * 2 = 30.
TEST(Mathf, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 2.0f), 30.0f);
    EXPECT_EQ(Mathf::InverseLerp(-80.0f, 80.0f, 0.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(-80.0f, 80.0f, 200.0f), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(-80.0f, 80.0f, -100.0f), 0.0f);
    // Equal ends leave a range of zero width; the result is 0 rather than a division by zero.
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // Repeat wraps negative input upwards, -1 + 3 = 2. PingPong turns back at the length, so 4
    // lies one past 3 and reads 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

}  // namespace
