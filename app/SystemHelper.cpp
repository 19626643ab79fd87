/*
 * Holds the app's static helpers, which are independent of each other apart from one shared
 * setting, the mail-domain fragment. The address check first looks for that fragment and otherwise
 * splits the text at "@" and at the dots, testing each part by character class. The curve
 * shrinking works with window sizes in whole numbers, rounded up, so the result may hold fewer
 * values than asked for.
 */
#include "app/SystemHelper.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/RectTransform.h"
#include "recording/MathHelper.h"
#include "runtime/Format.h"
#include "runtime/Strings.h"

namespace {

std::string& MailFragment() {
    // Built on first use, so it is ready even for a call made while other static data is being set
    // up. The getter returns a reference to this string, so a later set changes what its holder
    // sees.
    static std::string fragment{SystemHelper::DefaultMakerMailDomainFragment};
    return fragment;
}

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A word character: letters, digits and "_"; bytes of non-ASCII characters count as word characters, as
// letters of other scripts do.
bool IsWord(unsigned char c) { return IsAsciiAlnum(c) || c == '_' || c >= 0x80; }

// Starts and ends with an ASCII letter or digit; everything between is a word character or one of `extra`.
bool IsBracketedRun(std::string_view run, std::string_view extra) {
    // The empty test must come first, since front() and back() need at least one character. A
    // single letter or digit passes as its own start and end.
    if (run.empty() || !IsAsciiAlnum(static_cast<unsigned char>(run.front())) ||
        !IsAsciiAlnum(static_cast<unsigned char>(run.back()))) {
        return false;
    }
    for (const char ch : run) {
        const auto c = static_cast<unsigned char>(ch);
        if (!IsWord(c) && extra.find(ch) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool IsWellFormedAddress(std::string_view email) {
    const std::size_t at{email.find('@')};
    if (at == std::string_view::npos) {
        return false;
    }
    // The local part cannot hold "@", so the first one splits the address.
    if (!IsBracketedRun(email.substr(0, at), "-.")) {
        return false;
    }
    const std::string_view domain{email.substr(at + 1)};
    const std::size_t lastDot{domain.rfind('.')};
    if (lastDot == std::string_view::npos) {
        return false;
    }
    const std::string_view top{domain.substr(lastDot + 1)};
    if (top.size() < 2 || top.size() > 9) {
        return false;
    }
    for (const char c : top) {
        if (!IsAsciiLetter(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    // For the domain "ab.cd-e.org" the labels are "ab.cd-e": the first round checks "ab", the
    // second finds no dot, checks "cd-e" and accepts. Two dots in a row produce an empty label,
    // which fails the length test.
    std::string_view labels{domain.substr(0, lastDot)};
    while (true) {
        const std::size_t dot{labels.find('.')};
        const std::string_view label{labels.substr(0, dot)};
        if (label.size() < 2 || !IsBracketedRun(label, "-")) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        labels.remove_prefix(dot + 1);
    }
}

}  // namespace

const std::string& SystemHelper::MakerMailDomainFragment() { return MailFragment(); }

void SystemHelper::SetMakerMailDomainFragment(std::string fragment) { MailFragment() = std::move(fragment); }

bool SystemHelper::IsValidEmail(std::string_view email) {
    const std::string& fragment{MailFragment()};
    // The empty test keeps a cleared fragment from matching every text.
    if (!fragment.empty() && email.find(fragment) != std::string_view::npos) {
        return true;
    }
    return IsWellFormedAddress(email);
}

std::string SystemHelper::DateTimeToString(const runtime::DateTime& dateTime) {
    return dateTime.ToString(DateTimePattern);
}

runtime::DateTime SystemHelper::StringToDateTime(std::string_view text) {
    auto parsed = runtime::DateTime::ParseExact(runtime::TrimView(text), DateTimePattern);
    if (!parsed) {
        return runtime::DateTime{};
    }
    return *parsed;
}

std::string SystemHelper::FormatTimeElapsed(float t, int decimalPlaces) {
    return MathHelper::FormatTimeElapsed(t, decimalPlaces);
}

std::string SystemHelper::FormatTimeElapsed_mmss(float t) {
    // Minutes do not wrap into hours: 125.9 gives "02:05" and 3725 gives "62:05".
    const int seconds{static_cast<int>(t)};
    return runtime::Format("{0:D2}:{1:D2}", seconds / 60, seconds % 60);
}

// t may lie outside 0 to 1: from 10 to 20 with t = 1.5 gives 25.
float SystemHelper::LerpWithoutClamp(float a, float b, float t) { return a + (b - a) * t; }

// One turn is added before the remainder, which keeps the sign of its left operand; inputs from
// -360 upwards therefore give 0 up to below 360. For example, -90 gives 270 and 450 gives 90.
float SystemHelper::ConvertToPositiveAngle(float angle) { return std::fmod(angle + 360.0F, 360.0F); }

void SystemHelper::TryChangeParent(engine::GameObject& child, engine::GameObject* parent) {
    if (child.parent() == parent) {
        return;
    }
    child.SetParent(parent);
    // Only objects with a RectTransform get their scale reset, and only when the parent really
    // changed.
    if (auto* rect = child.GetComponent<engine::RectTransform>()) {
        rect->localScale = engine::Vector3{1.0F, 1.0F, 1.0F};
    }
}

void SystemHelper::DeleteFile(const std::string& filename) {
    std::error_code error;
    std::filesystem::remove(filename, error);
    if (error) {
        engine::Log::Warning("Cannot delete " + filename + ": " + error.message());
    }
}

std::vector<float> SystemHelper::ResampleValues(const std::vector<float>& origArray, int newSize,
                                                int significantIndex) {
    const int length{static_cast<int>(origArray.size())};
    if (newSize >= length) {
        return origArray;
    }
    if (newSize < 1) {
        return {};
    }
    const int inner{length - 2};
    // Only two values with newSize 1 get here; going on would make the window 0 and divide by it.
    if (inner <= 0) {
        return origArray;  // the first and last values are all there is
    }
    // Both divisions round up. Ten values with newSize 4 give inner 8, window 2 and count 4; with
    // newSize 9 the window is 1 and the count 8.
    const int window{(inner + newSize - 1) / newSize};
    const int count{(inner + window - 1) / window};
    std::vector<float> result(static_cast<std::size_t>(count), 0.0F);
    // The first and last slots are filled after the loop. With ten values and newSize 4, slots 1
    // and 2 take the means of elements 2 to 3 and 4 to 5. Since i stops at count - 2, each window
    // ends inside the input and is never empty.
    for (int i = 1; i <= count - 2; ++i) {
        const int start{window * i > length ? length - window : window * i};
        const int end{std::min(length, window * (i + 1))};
        float value{0.0F};
        // The chosen value replaces the mean, so a marked peak is not flattened.
        if (significantIndex > 0 && significantIndex >= start && significantIndex < end) {
            value = origArray[static_cast<std::size_t>(significantIndex)];
        } else {
            float sum{0.0F};
            for (int j = start; j < end; ++j) {
                sum += origArray[static_cast<std::size_t>(j)];
            }
            value = sum / static_cast<float>(end - start);
        }
        result[static_cast<std::size_t>(i)] = value;
    }
    // With a count of 1 both lines write the same slot, and the last value stays.
    result.front() = origArray.front();
    result.back() = origArray.back();
    return result;
}
