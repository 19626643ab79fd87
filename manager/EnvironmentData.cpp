#include "manager/EnvironmentData.h"

#include <cctype>
#include <string>

#include "runtime/NumberParse.h"

namespace {

// A field as the reader sees it: lower case, with every "nan" read as "0". No "nan" spans a comma, so a field
// cleaned on its own reads as it would in the cleaned line. A field longer than the kept buffer (no reading
// is) is cleaned into a string instead.
class CleanField {
public:
    explicit CleanField(std::string_view field) {
        if (field.size() > kKept) {
            long_.reserve(field.size());
        }
        for (std::size_t i{0}; i < field.size();) {
            const auto lower = [&field](std::size_t at) {
                return static_cast<char>(std::tolower(static_cast<unsigned char>(field[at])));
            };
            if (i + 3 <= field.size() && lower(i) == 'n' && lower(i + 1) == 'a' && lower(i + 2) == 'n') {
                Push('0', field.size());
                i += 3;
            } else {
                Push(lower(i), field.size());
                ++i;
            }
        }
    }

    std::string_view text() const { return long_.empty() ? std::string_view{kept_, size_} : long_; }

private:
    static constexpr std::size_t kKept{64};

    void Push(char c, std::size_t fieldSize) {
        if (fieldSize > kKept) {
            long_.push_back(c);
        } else {
            kept_[size_++] = c;
        }
    }

    char kept_[kKept]{};
    std::size_t size_{0};
    std::string long_;
};

}  // namespace

std::optional<float> EnvironmentData::ParseFloat(std::string_view text) {
    float value{0.0F};
    if (!runtime::TryParseFloat(text, value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<EnvironmentData> EnvironmentData::Parse(std::string_view text) {
    // Sent every second while a band is connected: the fields are read in place, without a copy of the line.
    std::array<std::string_view, 15> fields{};
    std::size_t count{0};
    std::string_view rest{text};
    while (count < fields.size()) {
        const auto comma = rest.find(',');
        fields[count++] = rest.substr(0, comma);
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    if (count < fields.size()) {
        return std::nullopt;
    }
    EnvironmentData data;
    const auto fill = [&fields](std::array<float, 4>& target, std::size_t first) {
        for (std::size_t i{0}; i < 4; ++i) {
            const CleanField field{fields[first + i]};
            const auto value = ParseFloat(field.text());
            if (!value) {
                return false;
            }
            target[i] = *value;
        }
        return true;
    };
    if (!fill(data.gamma, 1) || !fill(data.mean, 6) || !fill(data.fiftySixty, 11)) {
        return std::nullopt;
    }
    return data;
}
