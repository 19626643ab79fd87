#pragma once

// The latest values of a connected Magene cycling sensor.
struct MageneData {
    float Speed{0.0F};
    float Distance{0.0F};
    float TotalDistance{0.0F};
    float Cadence{0.0F};
};
