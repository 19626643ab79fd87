/*
 * Maps each JSON pointer to a line by running nlohmann's SAX parser over the text with an iterator
 * that counts line ends as it is advanced. The counters live in the constructor; the iterator
 * writes them through pointers and LineSax reads one by reference whenever the parser reports a
 * value. LineSax keeps a stack of open containers, from which it builds the pointer. A syntax
 * error is stored as the fault instead of being thrown, and LineOf later climbs from an unknown
 * pointer to a known ancestor.
 */
#include "sim/scenario/JsonLineIndex.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

namespace sim {

namespace {

using nlohmann::json;

// Copies share the counters through the pointers, so the count stays right when the parser copies
// the iterator. The text must be walked once only, as a second pass would count its lines again.
struct CountingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at{nullptr};
    int* line{nullptr};
    int* significantLine{nullptr};

    reference operator*() const { return *at; }
    CountingIterator& operator++() {
        if (*at == '\n') {
            ++*line;
        } else if (*at != ' ' && *at != '\t' && *at != '\r') {
            *significantLine = *line;
        }
        ++at;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old{*this};
        ++*this;
        return old;
    }
    bool operator==(const CountingIterator& other) const { return at == other.at; }
    bool operator!=(const CountingIterator& other) const { return at != other.at; }
};

// The parser's reason without the "; last read: '...'" part, which quotes the
// text at the fault.
std::string WithoutQuote(std::string reason) {
    const std::size_t colon{reason.find(": ", reason.find("parse error"))};
    if (reason.find("parse error") != std::string::npos && colon != std::string::npos) {
        reason = reason.substr(colon + 2);
    }
    const std::size_t quote{reason.find("; last read: '")};
    if (quote == std::string::npos) {
        return reason;
    }
    // What the parser expected follows the quote; the quote itself may hold anything.
    const std::size_t expected{reason.rfind("'; expected ")};
    // "invalid literal; last read: 'x'; expected '}'" becomes "invalid literal; expected '}'".
    // Searching from the end keeps a look-alike inside the quote from being taken for the parser's
    // words.
    std::string rest{expected != std::string::npos && expected >= quote ? reason.substr(expected + 1) : ""};
    return reason.substr(0, quote) + rest;
}

// Holds one frame per open container. Inside the second object of "devices", at the key "address",
// the frames give "/devices/1/address"; with no frame open the pointer is "", the whole document.
class LineSax final : public nlohmann::json_sax<json> {
public:
    LineSax(const int& line, std::map<std::string, int>& lines, std::optional<std::size_t>& faultByte,
            std::string& faultReason)
        : line_{line}, lines_{lines}, faultByte_{faultByte}, faultReason_{faultReason} {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool key(string_t& key) override {
        frames_.back().key = key;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        faultByte_ = position;
        // 406 is a number beyond a double's range ("1e999"), which the parser quotes.
        faultReason_ = e.id == 406 ? std::string{"a number too large to hold"} : WithoutQuote(e.what());
        return false;
    }

private:
    struct Frame {
        bool array{false};
        std::size_t index{0};
        std::string key{};
    };

    // JSON pointer escaping: the key "a/b~c" becomes "a~1b~0c". Unescaped, its slash would read as
    // one more level.
    static std::string Escape(const std::string& key) {
        std::string out;
        for (const char ch : key) {
            if (ch == '~') {
                out += "~0";
            } else if (ch == '/') {
                out += "~1";
            } else {
                out += ch;
            }
        }
        return out;
    }

    std::string Pointer() const {
        std::string pointer;
        for (const Frame& frame : frames_) {
            pointer += '/';
            pointer += frame.array ? std::to_string(frame.index) : Escape(frame.key);
        }
        return pointer;
    }

    bool Value() {
        lines_.emplace(Pointer(), line_);
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().index;
        }
        return true;
    }
    bool Open(bool array) {
        // The container's own pointer is noted before its frame is pushed, so its line is that of
        // its opening bracket.
        lines_.emplace(Pointer(), line_);
        frames_.push_back(Frame{array, 0, {}});
        return true;
    }
    bool Close() {
        frames_.pop_back();
        // The closed container was itself an element if its parent is an array: in [[1],2],
        // closing the inner list moves the outer index to 1, the place of the 2.
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().index;
        }
        return true;
    }

    const int& line_;
    std::map<std::string, int>& lines_;
    std::optional<std::size_t>& faultByte_;
    std::string& faultReason_;
    std::vector<Frame> frames_{};
};

}  // namespace

JsonLineIndex::JsonLineIndex(std::string_view text) {
    int line{1};
    int significantLine{1};
    std::optional<std::size_t> faultByte;
    std::string faultReason;
    LineSax sax{significantLine, lines_, faultByte, faultReason};
    CountingIterator first{text.data(), &line, &significantLine};
    CountingIterator last{text.data() + text.size(), &line, &significantLine};
    json::sax_parse(first, last, &sax, nlohmann::detail::input_format_t::json, true);
    if (faultByte) {
        // The parser's position is one past the character that stopped it.
        const std::size_t end{std::min(*faultByte > 0 ? *faultByte - 1 : 0, text.size())};
        int faultLine{1};
        for (std::size_t i{0}; i < end; ++i) {
            if (text[i] == '\n') {
                ++faultLine;
            }
        }
        fault_ = Fault{faultLine, std::move(faultReason)};
    }
}

// Drops the last part until a pointer is known, so an absent "/devices/1/tag" gets the line of
// "/devices/1". The pointer must be empty or start with "/", since erase throws when there is no
// slash to cut at.
int JsonLineIndex::LineOf(const std::string& pointer) const {
    std::string p{pointer};
    while (true) {
        const auto it{lines_.find(p)};
        if (it != lines_.end()) {
            return it->second;
        }
        if (p.empty()) {
            return 1;
        }
        p.erase(p.rfind('/'));
    }
}

}  // namespace sim
