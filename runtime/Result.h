#pragma once

// Result<T>: the value of an operation that can fail in a way the caller is expected to handle (a file that
// cannot be read, a text that does not parse, a device that does not answer). It holds either the value or
// the reason of the failure as a readable text. The accessors follow std::expected, so that the type can be
// swapped for it once the tool chain has C++23.
//
//   runtime::Result<int> ParsePort(std::string_view text);
//   if (auto port = ParsePort(s)) { Use(*port); } else { engine::Log::Warning(port.error()); }
//   return runtime::Error{"the file is empty"};
//
// Reading the value of a failed result (or the error of a successful one) is a programmer's mistake and stops
// the program with a message, in every build type.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace runtime {

// The failure side of a Result. Converts to every Result<T>.
struct Error {
    std::string message;
};

namespace detail {
[[noreturn]] inline void ResultMisuse(const char* what, const std::string& detail) {
    std::fprintf(stderr, "runtime::Result misuse: %s (%s)\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}
}  // namespace detail

template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T>, "Result holds values, not references");
    static_assert(!std::is_same_v<std::remove_cv_t<T>, Error>, "Result<Error> is ambiguous");

public:
    using value_type = T;

    Result(const T& value) : state_{std::in_place_index<0>, value} {}        // NOLINT(google-explicit-constructor)
    Result(T&& value) : state_{std::in_place_index<0>, std::move(value)} {}  // NOLINT(google-explicit-constructor)
    template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, Error> && !std::is_same_v<std::remove_cvref_t<U>, Result>)
        Result(U&& value)
        : state_{std::in_place_index<0>, T(std::forward<U>(value))} {}         // NOLINT
    Result(Error error) : state_{std::in_place_index<1>, std::move(error)} {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    [[nodiscard]] const T& value() const& {
        Check();
        return std::get<0>(state_);
    }
    [[nodiscard]] T& value() & {
        Check();
        return std::get<0>(state_);
    }
    [[nodiscard]] T&& value() && {
        Check();
        return std::get<0>(std::move(state_));
    }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    template <class U>
    [[nodiscard]] T value_or(U&& fallback) const& {
        return has_value() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
    }

    // The reason of the failure.
    [[nodiscard]] const std::string& error() const {
        if (has_value()) {
            detail::ResultMisuse("error() of a successful result", "");
        }
        return std::get<1>(state_).message;
    }

private:
    void Check() const {
        if (!has_value()) {
            detail::ResultMisuse("value() of a failed result", std::get<1>(state_).message);
        }
    }

    std::variant<T, Error> state_;
};

// Result<void>: success (default constructed) or a failure with its reason.
template <>
class [[nodiscard]] Result<void> {
public:
    using value_type = void;

    Result() = default;
    Result(Error error) : error_{std::move(error.message)}, failed_{true} {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] bool has_value() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return has_value(); }
    void value() const {
        if (failed_) {
            detail::ResultMisuse("value() of a failed result", error_);
        }
    }

    [[nodiscard]] const std::string& error() const {
        if (!failed_) {
            detail::ResultMisuse("error() of a successful result", "");
        }
        return error_;
    }

private:
    std::string error_{};
    bool failed_{false};
};

// Spelled-out success of a Result<void>: `return runtime::Ok();`.
inline Result<void> Ok() { return {}; }

}  // namespace runtime
