#pragma once

#include "runtime/Result.h"

namespace platform {

// The outcome of one call across the Java bridge: a value, or the message of the
// Java exception (or bridge failure) that the call raised. The bridge never throws;
// callers decide per step what a failure means.
//
//   return runtime::Error{"java.lang.ClassNotFoundException: " + name};
template <typename T>
using JavaResult = runtime::Result<T>;

// A call across the Java bridge that has no result.
using JavaStatus = runtime::Result<void>;

}  // namespace platform
