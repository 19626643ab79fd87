#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

// The outcome of one call across the Java bridge: a value, or the message of the
// Java exception (or bridge failure) that the call raised. The bridge never throws;
// callers decide per step what a failure means.
template <typename T>
class JavaResult {
public:
    static JavaResult Success(T value) {
        JavaResult result;
        result.value_.emplace(std::move(value));
        return result;
    }

    static JavaResult Failure(std::string message) {
        JavaResult result;
        result.error_ = std::move(message);
        return result;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only valid when ok().
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }

    // The failure's message; empty on success.
    const std::string& error() const { return error_; }

private:
    JavaResult() = default;

    std::optional<T> value_{};
    std::string error_{};
};

// A call across the Java bridge that has no result.
class JavaStatus {
public:
    static JavaStatus Success() { return JavaStatus{}; }

    static JavaStatus Failure(std::string message) {
        JavaStatus status;
        status.failed_ = true;
        status.error_ = std::move(message);
        return status;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    JavaStatus() = default;

    bool failed_{false};
    std::string error_{};
};

}  // namespace platform
