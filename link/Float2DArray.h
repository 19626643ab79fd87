#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace HBX_SDK_ANDROID {

// A rectangular float matrix, row-major: the band matrices [channel, band] that
// the EEG controller fills and hands to its listeners.
class Float2DArray {
public:
    Float2DArray() = default;
    Float2DArray(int rows, int columns);

    // Number of rows (dimension 0) or columns (dimension 1); 0 for other dimensions.
    int GetLength(int dimension) const;
    // Number of elements.
    int Length() const { return static_cast<int>(values_.size()); }

    // Unchecked element access; row and column must be inside the matrix.
    float& operator()(int row, int column) { return values_[Index(row, column)]; }
    float operator()(int row, int column) const { return values_[Index(row, column)]; }

    // The elements row after row.
    std::span<float> values() { return values_; }
    std::span<const float> values() const { return values_; }

    bool operator==(const Float2DArray&) const = default;

private:
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }

    int rows_{0};
    int columns_{0};
    std::vector<float> values_{};
};

}  // namespace HBX_SDK_ANDROID
