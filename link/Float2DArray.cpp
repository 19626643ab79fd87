/*
 * Sizes a zero-filled matrix from clamped dimensions: 2 by 3 gives six elements, -1 by 3 gives
 * none; values_ must stay declared after both counts.
 */
#include "link/Float2DArray.h"

#include <algorithm>

namespace HBX_SDK_ANDROID {

Float2DArray::Float2DArray(int rows, int columns)
    : rows_{std::max(rows, 0)},
      columns_{std::max(columns, 0)},
      values_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), 0.0f) {}

int Float2DArray::GetLength(int dimension) const {
    if (dimension == 0) {
        return rows_;
    }
    if (dimension == 1) {
        return columns_;
    }
    return 0;
}

}  // namespace HBX_SDK_ANDROID
