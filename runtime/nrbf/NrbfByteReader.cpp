/*
 * Decodes integers, strings and primitive values from a byte span through one cursor, pos_, that
 * only moves forward. Multi-byte reads call Need before they touch data_, ReadString compares its
 * length with the bytes left itself, and text is checked further before it is handed out. The
 * cursor must start within the span, because Remaining subtracts it from the size in unsigned
 * arithmetic. After a throw the cursor may stand in the middle of a field, so reading cannot
 * simply go on from there.
 */
#include "runtime/nrbf/NrbfByteReader.h"

#include <bit>

namespace runtime::nrbf {

namespace {

// DateTime.MaxValue in ticks; the two high bits of a stored DateTime carry its kind.
constexpr std::uint64_t kMaxDateTimeTicks = 3155378975999999999ULL;
// Clears the top two bits, so that only the 62-bit tick count is compared with the maximum.
constexpr std::uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;

std::string Describe(std::string_view what) { return std::string{what}; }

// The decimal text of a Decimal: an optional sign, digits, optionally a point and more digits, at most 29
// significant digits in all (the range of the class library's decimal).
bool IsValidDecimalText(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    std::size_t digits = 0;
    std::size_t intDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++intDigits;
    }
    digits += intDigits;
    // At least one digit must stand before the point, so ".5" and "-" are refused; the fraction
    // check below refuses "5." in the same way.
    if (intDigits == 0) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::size_t fraction = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++fraction;
        }
        if (fraction == 0) {
            return false;
        }
        digits += fraction;
    }
    // Any character left over makes the text invalid: "1e5" stops at i = 1 of 3. Zeros count as
    // digits here, with up to 29 before the point and up to 60 in all.
    return i == text.size() && digits <= 60 && intDigits <= 29;
}

}  // namespace

// Ends the read by exception from any depth. The caller chooses `offset`, often the start of the
// field and not the place where the cursor stands.
void NrbfByteReader::Fail(std::size_t offset, std::string reason) {
    throw Failure{NrbfError{offset, std::move(reason)}};
}

void NrbfByteReader::Need(std::size_t count, std::string_view what) const {
    // Compares with the bytes left instead of adding to pos_, so a huge count cannot wrap around.
    if (count > Remaining()) {
        Fail(pos_, "the stream ends inside " + Describe(what) + " (" + std::to_string(count) + " bytes needed, " +
                       std::to_string(Remaining()) + " left)");
    }
}

std::uint8_t NrbfByteReader::ReadByte(std::string_view what) {
    Need(1, what);
    return data_[pos_++];
}

std::int32_t NrbfByteReader::ReadInt32(std::string_view what) {
    Need(4, what);
    // The lowest byte comes first: 2C 01 00 00 gives 0x12C = 300. The bits are joined unsigned,
    // and the final cast turns FF FF FF FF into -1.
    std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
                      (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
                      (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
}

std::int64_t NrbfByteReader::ReadInt64(std::string_view what) {
    Need(8, what);
    std::uint64_t v = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one.
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | data_[pos_ + static_cast<std::size_t>(i)];
    }
    pos_ += 8;
    return static_cast<std::int64_t>(v);
}

std::string NrbfByteReader::ReadString(std::string_view what) {
    const std::size_t start = pos_;
    std::uint32_t length = 0;
    int shift = 0;
    for (int i = 0;; ++i) {
        const std::uint8_t b = ReadByte(what);
        // The fifth group may hold bits 28 to 30 only. Refusing its other bits also refuses a
        // continuation bit, so the loop ends here at the latest and the length stays within
        // 2^31-1.
        if (i == 4 && (b & 0xF8) != 0) {
            Fail(start, "the length of " + Describe(what) + " is out of range");
        }
        // Seven bits per byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
        length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) {
            // A longer encoding than needed ends in a zero group.
            if (i > 0 && b == 0) {
                Fail(start, "the length of " + Describe(what) + " is not minimally encoded");
            }
            break;
        }
        shift += 7;
    }
    // Checked before the string is built, so a false length causes neither a large allocation nor
    // a read past the data.
    if (length > Remaining()) {
        Fail(start, "the length of " + Describe(what) + " (" + std::to_string(length) + ") is past the end (" +
                        std::to_string(Remaining()) + " bytes left)");
    }
    std::string text(reinterpret_cast<const char*>(data_.data() + pos_), length);
    // pos_ has not moved yet, so the failure names the first byte of the text, after the length.
    if (!IsValidUtf8(text)) {
        Fail(pos_, Describe(what) + " is not valid UTF-8");
    }
    pos_ += length;
    return text;
}

PrimitiveType NrbfByteReader::ReadPrimitiveType(std::string_view what) {
    const std::size_t at = pos_;
    const std::uint8_t code = ReadByte(what);
    // The range test comes before the cast, so a PrimitiveType returned from here is one of the
    // enumerators.
    if (code < 1 || code > 16 || code == 4) {
        Fail(at, "bad primitive type code " + std::to_string(code) + " in " + Describe(what));
    }
    return static_cast<PrimitiveType>(code);
}

std::size_t NrbfByteReader::FixedSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
            return 0;
    }
    return 0;
}

PrimitiveValue NrbfByteReader::ReadPrimitive(PrimitiveType type, std::string_view what) {
    PrimitiveValue value{};
    value.type = type;
    const std::size_t at = pos_;
    switch (type) {
        case PrimitiveType::Boolean: {
            const std::uint8_t b = ReadByte(what);
            if (b > 1) {
                Fail(at, "Boolean " + Describe(what) + " is " + std::to_string(b) + ", not 0 or 1");
            }
            value.bits = b;
            break;
        }
        case PrimitiveType::Char: {
            // One UTF-16 unit in UTF-8: one to three bytes.
            const std::uint8_t lead = ReadByte(what);
            std::size_t extra = 0;
            // A lead byte of F0 or above would need two UTF-16 units, and 80 to C1 cannot begin a
            // sequence, so both ranges end in the failure below. ASCII leaves `extra` at 0.
            if (lead >= 0xE0 && lead <= 0xEF) {
                extra = 2;
            } else if (lead >= 0xC2 && lead <= 0xDF) {
                extra = 1;
            } else if (lead >= 0x80) {
                Fail(at, "bad Char encoding in " + Describe(what));
            }
            Need(extra, what);
            const std::string_view seq{reinterpret_cast<const char*>(data_.data() + at), extra + 1};
            // Catches bad continuation bytes, overlong forms and lone surrogates, which the lead
            // byte alone does not show.
            if (!IsValidUtf8(seq)) {
                Fail(at, "bad Char encoding in " + Describe(what));
            }
            pos_ += extra;
            value.text = std::string{seq};
            break;
        }
        case PrimitiveType::Decimal:
            value.text = ReadString(what);
            if (!IsValidDecimalText(value.text)) {
                Fail(at, "malformed Decimal in " + Describe(what));
            }
            break;
        case PrimitiveType::DateTime:
            value.bits = static_cast<std::uint64_t>(ReadInt64(what));
            if ((value.bits & kTicksMask) > kMaxDateTimeTicks) {
                Fail(at, "DateTime ticks out of range in " + Describe(what));
            }
            break;
        default: {
            const std::size_t size = FixedSize(type);
            Need(size, what);
            std::uint64_t v = 0;
            // Joins the bytes from the highest down: FE FF as an Int16 gives 0xFFFE, which the
            // sign extension below turns into -2.
            for (std::size_t i = size; i > 0; --i) {
                v = (v << 8) | data_[pos_ + i - 1];
            }
            pos_ += size;
            // Sign-extend the signed integer types so that AsInt32/AsInt64 read them directly.
            if (type == PrimitiveType::SByte) {
                v = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(v)));
            } else if (type == PrimitiveType::Int16) {
                v = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int16_t>(v)));
            } else if (type == PrimitiveType::Int32) {
                v = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(v)));
            }
            value.bits = v;
            break;
        }
    }
    return value;
}

bool NrbfByteReader::IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        // C0 and C1 could only begin overlong two-byte forms, so starting at C2 leaves no such
        // case for the check after the loop.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            // Covers a sequence cut off by the end of the text as well as a byte that does not
            // continue it.
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                return false;
            }
            // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) ||
            cp > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

double PrimitiveValue::AsDouble() const {
    // A Single keeps a 32-bit pattern, which would give an unrelated number if read as a Double.
    // Other types are taken as a Double's pattern unchecked, so the caller must know the type.
    if (type == PrimitiveType::Single) {
        return static_cast<double>(AsSingle());
    }
    return std::bit_cast<double>(bits);
}

// Uses the low 32 bits, so the result has meaning for a Single only.
float PrimitiveValue::AsSingle() const { return std::bit_cast<float>(static_cast<std::uint32_t>(bits)); }

}  // namespace runtime::nrbf
