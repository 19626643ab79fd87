/*
 * Turns the bytes of a PNG picture into a CameraFrame of 32-bit ARGB pixels. Read loads a file and
 * hands its bytes to Decode, which walks the chunks, gathers header, palette and compressed data,
 * and has an Inflater unpack the pixel data. The row filters are then undone in place and the
 * samples turned into colours. An Inflater serves one stream: Run goes through the blocks, and its
 * helpers share one read position, one bit buffer and one growing output. A step that fails ends
 * the work with an error instead of a partial picture.
 */
#include "platform/common/CameraPng.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/WholeFile.h"

namespace platform {

namespace {

// The deflate format (RFC 1951), read bit by bit with canonical Huffman codes: small and fast enough for a
// picture a second. The output is capped at what the picture needs.
class Inflater {
public:
    // Keeps a view of the input, not a copy, so the bytes must outlive the object.
    Inflater(std::span<const std::uint8_t> in, std::size_t maxOut) : in_{in}, maxOut_{maxOut} {}

    // Unpacks block after block until one is marked as the last. The output is moved out at the
    // end, so call it once per object.
    runtime::Result<std::vector<std::uint8_t>> Run() {
        bool last{false};
        while (!last) {
            std::uint32_t header{0};
            if (!Bits(3, header)) {
                return runtime::Error{"the compressed data ends early"};
            }
            last = (header & 1U) != 0;
            // The lowest bit is the last-block mark and the two above it the type: a header of 5
            // (binary 101) is the last block, of type 2.
            const std::uint32_t type{header >> 1U};
            bool ok{false};
            if (type == 0) {
                ok = Stored();
            } else if (type == 1) {
                ok = Fixed();
            } else if (type == 2) {
                ok = Dynamic();
            }
            if (!ok) {
                // Type 3 matches no branch and ends here too. Only Put fills error_, so an empty
                // one means that the data itself is damaged, not that there is too much of it.
                return runtime::Error{error_.empty() ? "damaged compressed data" : error_};
            }
        }
        return std::move(out_);
    }

private:
    // A canonical code needs no stored bit patterns: count[len] is how many codes have that
    // length, and symbol lists the symbols by length, then by value. Decode rebuilds the patterns
    // from these two. The 288 places fit the largest alphabet, that of the literals and lengths.
    struct Huffman {
        std::array<std::uint16_t, 16> count{};
        std::array<std::uint16_t, 288> symbol{};
    };

    // Takes the next `n` bits, the first one read being the lowest of the value. Bytes are loaded
    // only when needed, so fewer than 8 bits are left over after a successful call; Stored relies
    // on that. With n = 0 it gives 0 and reads nothing.
    bool Bits(int n, std::uint32_t& value) {
        while (bitCount_ < n) {
            if (pos_ >= in_.size()) {
                return false;
            }
            bitBuffer_ |= static_cast<std::uint32_t>(in_[pos_++]) << static_cast<unsigned>(bitCount_);
            bitCount_ += 8;
        }
        value = bitBuffer_ & ((1U << static_cast<unsigned>(n)) - 1U);
        bitBuffer_ >>= static_cast<unsigned>(n);
        bitCount_ -= n;
        return true;
    }

    // Lengths of `n` symbols; false when the lengths over-subscribe the code.
    static bool Build(Huffman& h, const std::uint8_t* lengths, int n) {
        h.count.fill(0);
        for (int i{0}; i < n; ++i) {
            ++h.count[lengths[i]];
        }
        if (h.count[0] == n) {
            return true;  // no codes: any use of them is an error found when decoding
        }
        // `left` is how many codes of the current length are still free. It doubles with each
        // further bit, and below zero there are more symbols than codes: three codes of length 1
        // give 2 - 3 = -1. Codes left over at the end are accepted, as the fixed distance code
        // needs.
        int left{1};
        for (int len{1}; len < 16; ++len) {
            left = (left << 1) - h.count[static_cast<std::size_t>(len)];
            if (left < 0) {
                return false;
            }
        }
        // Where the symbols of each length start in the sorted list. Lengths {2, 1, 2} give one
        // code of length 1 and two of length 2, so the starts are 0 and 1 and the list becomes {1,
        // 0, 2}.
        std::array<std::uint16_t, 16> offsets{};
        for (std::size_t len{1}; len < 15; ++len) {
            offsets[len + 1] = static_cast<std::uint16_t>(offsets[len] + h.count[len]);
        }
        for (int i{0}; i < n; ++i) {
            if (lengths[i] != 0) {
                h.symbol[offsets[lengths[i]]++] = static_cast<std::uint16_t>(i);
            }
        }
        return true;
    }

    // A symbol, or -1 when the data ends or holds no such code.
    int Decode(const Huffman& h) {
        // Huffman codes arrive highest bit first, so they are read one bit at a time. `first` is
        // the lowest code of the current length and `index` the place of its symbol in the list.
        // With the list {1, 0, 2} of lengths {2, 1, 2}, the bits 1, 1 give code 3 at length 2,
        // where first is 2 and index 1: symbol[1 + 1] = 2.
        int code{0};
        int first{0};
        int index{0};
        for (std::size_t len{1}; len < 16; ++len) {
            std::uint32_t bit{0};
            if (!Bits(1, bit)) {
                return -1;
            }
            code |= static_cast<int>(bit);
            const int count{h.count[len]};
            if (code - count < first) {
                return h.symbol[static_cast<std::size_t>(index + (code - first))];
            }
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return -1;
    }

    // All output goes through here, so the cap holds for each kind of block and a small input
    // cannot unpack into unbounded memory.
    bool Put(std::uint8_t byte) {
        if (out_.size() >= maxOut_) {
            error_ = "more data than the picture holds";
            return false;
        }
        out_.push_back(byte);
        return true;
    }

    bool Stored() {
        // A stored block starts on a byte boundary. The buffer holds fewer than 8 bits here, all
        // from the byte already read, so dropping them skips just the padding.
        bitBuffer_ = 0;
        bitCount_ = 0;
        if (pos_ + 4 > in_.size()) {
            return false;
        }
        const unsigned length{static_cast<unsigned>(in_[pos_] | (in_[pos_ + 1] << 8))};
        const unsigned check{static_cast<unsigned>(in_[pos_ + 2] | (in_[pos_ + 3] << 8))};
        pos_ += 4;
        // The length is followed by its complement: 5 comes as 05 00 FA FF. A mismatch means that
        // the reader is out of step with the data.
        if (length != (~check & 0xFFFFU) || pos_ + length > in_.size()) {
            return false;
        }
        for (unsigned i{0}; i < length; ++i) {
            if (!Put(in_[pos_++])) {
                return false;
            }
        }
        return true;
    }

    // Decodes the body of a compressed block up to its end mark, symbol 256. Symbols below that
    // are literal bytes; those above start a copy of earlier output, with the length first and the
    // distance after it.
    bool Codes(const Huffman& lengthCode, const Huffman& distanceCode) {
        static constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                                   15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                                   67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static constexpr std::array<std::uint16_t, 30> kDistanceBase{
            1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
            193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static constexpr std::array<std::uint8_t, 30> kDistanceExtra{
            0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            const int symbol{Decode(lengthCode)};
            if (symbol < 0) {
                return false;
            }
            if (symbol < 256) {
                if (!Put(static_cast<std::uint8_t>(symbol))) {
                    return false;
                }
                continue;
            }
            if (symbol == 256) {
                return true;
            }
            // A copy length is a base plus extra bits: symbol 265 gives li = 8, base 11 and one
            // extra bit, so a length of 11 or 12. Symbols 286 and 287 have codes in a fixed block
            // but no meaning, and are refused.
            const int li{symbol - 257};
            if (li >= 29) {
                return false;
            }
            std::uint32_t extra{0};
            if (!Bits(kLengthExtra[static_cast<std::size_t>(li)], extra)) {
                return false;
            }
            const std::size_t length{kLengthBase[static_cast<std::size_t>(li)] + extra};
            const int di{Decode(distanceCode)};
            if (di < 0 || di >= 30) {
                return false;
            }
            if (!Bits(kDistanceExtra[static_cast<std::size_t>(di)], extra)) {
                return false;
            }
            const std::size_t distance{kDistanceBase[static_cast<std::size_t>(di)] + extra};
            // A copy may not reach back before the first byte of output. This check also keeps the
            // index below from wrapping.
            if (distance > out_.size()) {
                return false;
            }
            // Byte by byte on purpose, because the source may overlap what is being written:
            // distance 1 and length 5 repeat the last byte five times. The source moves along as
            // the output grows.
            for (std::size_t i{0}; i < length; ++i) {
                if (!Put(out_[out_.size() - distance])) {
                    return false;
                }
            }
        }
    }

    // The code tables that the format itself defines, so the block carries none. All 288 lengths
    // must be there although 286 and 287 are never valid, since they shape the codes of the other
    // symbols.
    bool Fixed() {
        std::array<std::uint8_t, 288> lengths{};
        for (std::size_t i{0}; i < 288; ++i) {
            lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        }
        Huffman lengthCode;
        Huffman distanceCode;
        Build(lengthCode, lengths.data(), 288);
        std::array<std::uint8_t, 30> distances{};
        distances.fill(5);
        // 30 codes of 5 bits leave two patterns free; Decode answers -1 for those.
        Build(distanceCode, distances.data(), 30);
        return Codes(lengthCode, distanceCode);
    }

    // Reads a block that brings its own tables. They are packed twice: a small code of 19 symbols
    // is read first, and it then decodes the lengths of the two real codes.
    bool Dynamic() {
        // The lengths of the small code come in this order, so that the rarely used ones at the
        // end can be left out; those keep length 0.
        static constexpr std::array<std::uint8_t, 19> kOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                             11, 4,  12, 3, 13, 2, 14, 1, 15};
        std::uint32_t nlen{0};
        std::uint32_t ndist{0};
        std::uint32_t ncode{0};
        if (!Bits(5, nlen) || !Bits(5, ndist) || !Bits(4, ncode)) {
            return false;
        }
        nlen += 257;
        ndist += 1;
        ncode += 4;
        if (nlen > 286 || ndist > 30) {
            return false;
        }
        // Room for the largest tables let through above, 286 + 30 = 316 lengths.
        std::array<std::uint8_t, 320> lengths{};
        for (std::uint32_t i{0}; i < ncode; ++i) {
            std::uint32_t v{0};
            if (!Bits(3, v)) {
                return false;
            }
            lengths[kOrder[i]] = static_cast<std::uint8_t>(v);
        }
        Huffman lencode;
        if (!Build(lencode, lengths.data(), 19)) {
            return false;
        }
        // The same array now takes the lengths of both codes one behind the other, as a repeat may
        // run from the first into the second.
        lengths.fill(0);
        std::uint32_t index{0};
        while (index < nlen + ndist) {
            const int symbol{Decode(lencode)};
            if (symbol < 0) {
                return false;
            }
            if (symbol < 16) {
                lengths[index++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t value{0};
            std::uint32_t repeat{0};
            if (symbol == 16) {
                // Symbol 16 repeats the length before it 3 to 6 times, so it cannot come first.
                if (index == 0 || !Bits(2, repeat)) {
                    return false;
                }
                value = lengths[index - 1];
                repeat += 3;
            } else if (symbol == 17) {
                if (!Bits(3, repeat)) {
                    return false;
                }
                repeat += 3;
            } else {
                if (!Bits(7, repeat)) {
                    return false;
                }
                // Symbol 18 stands for 11 to 138 zeros, symbol 17 for 3 to 10.
                repeat += 11;
            }
            // Checked before writing, since a repeat must end within the announced number of
            // lengths.
            if (index + repeat > nlen + ndist) {
                return false;
            }
            while (repeat-- > 0) {
                lengths[index++] = value;
            }
        }
        if (lengths[256] == 0) {
            return false;  // no end-of-block code
        }
        Huffman lengthCode;
        Huffman distanceCode;
        if (!Build(lengthCode, lengths.data(), static_cast<int>(nlen)) ||
            !Build(distanceCode, lengths.data() + nlen, static_cast<int>(ndist))) {
            return false;
        }
        return Codes(lengthCode, distanceCode);
    }

    std::span<const std::uint8_t> in_;
    std::size_t pos_{0};
    // Bits loaded from in_ but not yet used, the next one lowest; bitCount_ says how many.
    std::uint32_t bitBuffer_{0};
    int bitCount_{0};
    std::size_t maxOut_;
    std::vector<std::uint8_t> out_;
    std::string error_;
};

// Reads a big-endian number, the byte order of PNG: 00 00 01 00 is 256. Needs four readable bytes.
std::uint32_t Be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24U) | (static_cast<std::uint32_t>(p[1]) << 16U) |
           (static_cast<std::uint32_t>(p[2]) << 8U) | static_cast<std::uint32_t>(p[3]);
}

// Picks whichever of left, up and upper left is nearest to a + b - c. For 10, 20 and 12 the
// estimate is 18, at distances 8, 2 and 6, so the answer is 20. The order of the comparisons
// settles ties, left before up before upper left, and must stay so for the filter to be undone
// exactly.
int Paeth(int a, int b, int c) {
    const int p{a + b - c};
    const int pa{std::abs(p - a)};
    const int pb{std::abs(p - b)};
    const int pc{std::abs(p - c)};
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

// What Decode keeps of the header chunk. `depth` is the bits per sample, and `channels` the
// samples per pixel, derived from the colour type; a palette index counts as one sample.
struct Header {
    int width{0};
    int height{0};
    int depth{0};
    int colourType{0};
    int channels{0};
};

// Each part must be 0 to 255, because a larger one would spill into its neighbour.
std::uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b) { return (a << 24U) | (r << 16U) | (g << 8U) | b; }

}  // namespace

runtime::Result<CameraFrame> CameraPng::Decode(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        return runtime::Error{"not a PNG picture"};
    }
    Header h;
    bool haveHeader{false};
    std::vector<std::uint8_t> compressed;
    std::vector<std::uint32_t> palette;
    std::size_t pos{8};
    bool ended{false};
    while (!ended) {
        // A chunk has 12 bytes around its data: length, type and checksum. Running out of bytes
        // before IEND is therefore an error.
        if (pos + 12 > bytes.size()) {
            return runtime::Error{"the PNG picture ends early"};
        }
        const std::uint32_t length{Be32(&bytes[pos])};
        const std::string type{reinterpret_cast<const char*>(&bytes[pos + 4]), 4};
        // Compared by subtraction, which cannot wrap after the check above, whereas adding a huge
        // length to the position might.
        if (length > bytes.size() - pos - 12) {
            return runtime::Error{"a PNG chunk runs past the end of the file"};
        }
        const std::uint8_t* data{&bytes[pos + 8]};
        if (type == "IHDR") {
            if (length != 13) {
                return runtime::Error{"a damaged PNG header"};
            }
            const std::uint32_t w{Be32(data)};
            const std::uint32_t hgt{Be32(data + 4)};
            if (w == 0 || hgt == 0) {
                return runtime::Error{"a PNG picture of no pixels"};
            }
            // Compared while still unsigned, so a side above the int range is refused rather than
            // turned negative.
            if (w > static_cast<std::uint32_t>(Camera::kMaxSide) ||
                hgt > static_cast<std::uint32_t>(Camera::kMaxSide)) {
                return runtime::Error{"a PNG picture of " + std::to_string(w) + " x " + std::to_string(hgt) +
                                      " pixels, more than " + std::to_string(Camera::kMaxSide) + " a side"};
            }
            h.width = static_cast<int>(w);
            h.height = static_cast<int>(hgt);
            h.depth = data[8];
            h.colourType = data[9];
            if (data[12] != 0) {
                return runtime::Error{"an interlaced PNG picture"};
            }
            const bool depthOk{
                h.colourType == 0   ? (h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8 || h.depth == 16)
                : h.colourType == 3 ? (h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8)
                : (h.colourType == 2 || h.colourType == 4 || h.colourType == 6) ? (h.depth == 8 || h.depth == 16)
                                                                                : false};
            if (!depthOk || data[10] != 0 || data[11] != 0) {
                return runtime::Error{"a PNG colour type or bit depth that does not exist"};
            }
            h.channels = h.colourType == 2 ? 3 : h.colourType == 4 ? 2 : h.colourType == 6 ? 4 : 1;
            haveHeader = true;
        } else if (!haveHeader) {
            return runtime::Error{"a PNG picture without its header first"};
        } else if (type == "PLTE") {
            // At most 256 colours of three bytes each.
            if (length % 3 != 0 || length > 768) {
                return runtime::Error{"a damaged PNG palette"};
            }
            palette.clear();
            for (std::uint32_t i{0}; i < length; i += 3) {
                palette.push_back(Argb(255, data[i], data[i + 1], data[i + 2]));
            }
        } else if (type == "tRNS" && h.colourType == 3) {
            // Gives the palette colours their alpha. Colours past the end of the chunk stay
            // opaque, and surplus alpha values are ignored.
            for (std::uint32_t i{0}; i < length && i < palette.size(); ++i) {
                palette[i] = (palette[i] & 0x00FFFFFFU) | (static_cast<std::uint32_t>(data[i]) << 24U);
            }
        } else if (type == "IDAT") {
            // The pixel data is one stream that may be cut between chunks at any byte, so the
            // pieces are joined before unpacking.
            compressed.insert(compressed.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        pos += 12 + length;
    }
    // Two bytes at least, because the wrapper check below reads them.
    if (!haveHeader || compressed.size() < 2) {
        return runtime::Error{"a PNG picture without pixels"};
    }
    if (h.colourType == 3 && palette.empty()) {
        return runtime::Error{"a PNG palette picture without its palette"};
    }
    // The zlib wrapper: method 8 (deflate), a header checksum, no preset dictionary.
    if ((compressed[0] & 0x0FU) != 8 || ((compressed[0] << 8U) | compressed[1]) % 31 != 0 ||
        (compressed[1] & 0x20U) != 0) {
        return runtime::Error{"PNG pixels in a compression other than deflate"};
    }
    const std::size_t bitsPerPixel{static_cast<std::size_t>(h.depth) * static_cast<std::size_t>(h.channels)};
    // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes. The stride
    // adds the filter byte in front of each row.
    const std::size_t rowBytes{(static_cast<std::size_t>(h.width) * bitsPerPixel + 7) / 8};
    const std::size_t stride{rowBytes + 1};
    // The two wrapper bytes are skipped, and the cap is exactly the size of the rows.
    auto inflated = Inflater{std::span{compressed}.subspan(2), stride * static_cast<std::size_t>(h.height)}.Run();
    if (!inflated) {
        return runtime::Error{"damaged PNG pixels: " + inflated.error()};
    }
    std::vector<std::uint8_t>& raw{*inflated};
    // Too much data has already failed in the Inflater, so a difference here means too little.
    if (raw.size() != stride * static_cast<std::size_t>(h.height)) {
        return runtime::Error{"a PNG picture with fewer rows than its header says"};
    }
    // Undo the row filters in place.
    const std::size_t bpp{std::max<std::size_t>(1, bitsPerPixel / 8)};
    // Top to bottom and left to right, since each byte is restored from neighbours that must
    // already be restored. The neighbour to the left is a whole pixel away, or one byte when
    // pixels are smaller than that.
    for (std::size_t y{0}; y < static_cast<std::size_t>(h.height); ++y) {
        std::uint8_t* row{&raw[y * stride + 1]};
        const std::uint8_t* up{y > 0 ? &raw[(y - 1) * stride + 1] : nullptr};
        const std::uint8_t filter{raw[y * stride]};
        for (std::size_t x{0}; x < rowBytes; ++x) {
            // Neighbours outside the picture count as 0.
            const int a{x >= bpp ? row[x - bpp] : 0};
            const int b{up != nullptr ? up[x] : 0};
            const int c{up != nullptr && x >= bpp ? up[x - bpp] : 0};
            int add{0};
            switch (filter) {
                case 0:
                    break;
                case 1:
                    add = a;
                    break;
                case 2:
                    add = b;
                    break;
                case 3:
                    // Summed as int, so the carry is kept before halving.
                    add = (a + b) / 2;
                    break;
                case 4:
                    add = Paeth(a, b, c);
                    break;
                default:
                    return runtime::Error{"a PNG row filter that does not exist"};
            }
            // The sum wraps at 256, as the filters require: 200 + 100 gives 44.
            row[x] = static_cast<std::uint8_t>(row[x] + add);
        }
    }
    CameraFrame frame;
    frame.width = h.width;
    frame.height = h.height;
    frame.pixels.resize(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height));
    const unsigned maxSample{(1U << static_cast<unsigned>(h.depth)) - 1U};
    for (std::size_t y{0}; y < static_cast<std::size_t>(h.height); ++y) {
        const std::uint8_t* row{&raw[y * stride + 1]};
        // The most significant byte of sample `i` of the row, scaled to 8 bits.
        const auto sample = [&](std::size_t i) -> unsigned {
            if (h.depth == 16) {
                return row[i * 2];
            }
            if (h.depth == 8) {
                return row[i];
            }
            // Small samples are packed from the highest bit down. At depth 2, sample 5 starts at
            // bit 10, so it is in byte 1 with a shift of 8 - 2 - 2 = 4.
            const std::size_t bit{i * static_cast<std::size_t>(h.depth)};
            const unsigned shift{8U - static_cast<unsigned>(h.depth) - static_cast<unsigned>(bit % 8)};
            const unsigned v{(static_cast<unsigned>(row[bit / 8]) >> shift) & maxSample};
            // A palette index stays as it is; a grey value is stretched to the full range, so 2 of
            // 3 becomes 170.
            return h.colourType == 3 ? v : v * 255U / maxSample;
        };
        for (std::size_t x{0}; x < static_cast<std::size_t>(h.width); ++x) {
            const std::size_t i{x * static_cast<std::size_t>(h.channels)};
            std::uint32_t argb{0};
            switch (h.colourType) {
                case 0: {
                    const unsigned g{sample(i)};
                    argb = Argb(255, g, g, g);
                    break;
                }
                case 2:
                    argb = Argb(255, sample(i), sample(i + 1), sample(i + 2));
                    break;
                case 3: {
                    const unsigned index{sample(i)};
                    // The bit depth can allow more indices than there are colours: 2 bits reach
                    // index 3 even with a palette of three.
                    if (index >= palette.size()) {
                        return runtime::Error{"a PNG pixel outside its palette"};
                    }
                    argb = palette[index];
                    break;
                }
                case 4: {
                    const unsigned g{sample(i)};
                    argb = Argb(sample(i + 1), g, g, g);
                    break;
                }
                default:
                    // Only colour type 6 is left, as the header check let no other through; its
                    // alpha comes last.
                    argb = Argb(sample(i + 3), sample(i), sample(i + 1), sample(i + 2));
                    break;
            }
            frame.pixels[y * static_cast<std::size_t>(h.width) + x] = argb;
        }
    }
    return frame;
}

runtime::Result<CameraFrame> CameraPng::Read(const std::filesystem::path& file) {
    auto bytes = runtime::WholeFile::ReadBytes(file, kMaxFileBytes);
    if (!bytes) {
        return runtime::Error{bytes.error()};
    }
    auto frame = Decode(*bytes);
    // Decode does not know the file, so its name is put in front of the reason here.
    if (!frame) {
        return runtime::Error{file.string() + ": " + frame.error()};
    }
    return frame;
}

}  // namespace platform
