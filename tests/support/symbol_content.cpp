/*
 * Decodes the last built symbol with the reference routines and compares the result with the
 * expected text. CheckSymbolContent runs four stages in order: function modules, codeword
 * sequence, blocks, then segments, each of the last three working on what the stage before it made
 * possible. A stage returns an empty string on success or a description of the first mismatch,
 * which stops the later ones. The symbol is read through the public queries during the first two
 * stages, so no other encode call may come between them.
 */
#include "symbol_content.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "QrEncoderDll.h"
#include "ecc/codeword_sequence.h"
#include "reference/bit_stream.h"
#include "reference/function_patterns.h"
#include "reference/gf256.h"
#include "reference/masking.h"
#include "reference/placement.h"
#include "version_table.h"

namespace zel::test {
namespace {

using zel::reference::ModuleKind;

// The bits of the data codewords from the first on, most significant first.
struct BitReader {
    // Held by reference, so the codewords must outlive the reader.
    const std::vector<std::uint8_t>& bytes;
    std::int32_t position = 0;

    std::int32_t Left() const { return 8 * static_cast<std::int32_t>(bytes.size()) - position; }
    // Read does not check the end of the data; callers compare Left with the width they need
    // first.
    std::int32_t Read(int width) {
        std::int32_t value = 0;
        for (int i = 0; i < width; ++i, ++position)
            value = value << 1 | ((bytes[position / 8] >> (7 - position % 8)) & 1);
        return value;
    }
};

// Data modules are skipped here because their colour depends on the text; ReadCodewords covers
// them. A function module that is neither dark, fixed dark nor a format bit is expected to be
// light.
std::string CheckFunctionModules(int version, std::int32_t level, std::int32_t mask) {
    const int size = zel::reference::SideOf(version);
    const std::int32_t format = zel::reference::FormatWord(level, mask);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            const zel::reference::Module module = zel::reference::ModuleAt(version, x, y);
            if (module.kind == ModuleKind::DATA) continue;
            bool dark = module.kind == ModuleKind::DARK || module.kind == ModuleKind::FIXED_DARK;
            if (module.kind == ModuleKind::FORMAT) dark = ((format >> module.bit) & 1) != 0;
            if (zelQrEncoder_Pixel(x, y) != (dark ? 1 : 0)) {
                std::ostringstream why;
                why << "function module (" << x << "," << y << ") reads " << zelQrEncoder_Pixel(x, y);
                return why.str();
            }
        }
    return {};
}

// The codeword sequence in placement order, unmasked; the remainder cells after it must be 0
// before masking.
std::string ReadCodewords(int version, std::int32_t mask, std::vector<std::uint8_t>& sequence) {
    // The matrix is static and shared between calls, so it is cleared before the patterns of this
    // version are drawn; cells left from a larger version would otherwise disturb the walk. Two
    // calls must not run at the same time.
    static zel::ModuleMatrix layout;
    const int size = zel::reference::SideOf(version);
    std::memset(layout, 0, sizeof layout);
    zel::reference::PlaceFunctionPatterns(layout, version);
    sequence.assign(static_cast<std::size_t>(zel::VersionTable[version].codewordCount), 0);
    zel::reference::Walk walk{size, size - 1, +1, +1};
    for (std::size_t bit = 0; zel::reference::NextDataCell(layout, walk, size); ++bit) {
        // Masking flips a module where the rule holds, so comparing the pixel with the rule for
        // inequality undoes it. MaskInverts takes y before x, unlike zelQrEncoder_Pixel.
        const bool dark =
            (zelQrEncoder_Pixel(walk.x, walk.y) != 0) != zel::reference::MaskInverts(mask, walk.y, walk.x);
        if (bit < 8 * sequence.size()) {
            // The first bit read is the most significant of its codeword: bit 10 lands in byte 1,
            // shifted left by 5.
            sequence[bit / 8] |= static_cast<std::uint8_t>((dark ? 1 : 0) << (7 - bit % 8));
        } else if (dark) {
            std::ostringstream why;
            why << "remainder cell (" << walk.x << "," << walk.y << ") holds a 1";
            return why.str();
        }
    }
    return {};
}

// The blocks' data codewords joined in block order, each block first checked as a codeword of
// its error correction code.
std::string TakeBlocksApart(int version, std::int32_t level, const std::vector<std::uint8_t>& sequence,
                            std::vector<std::uint8_t>& data) {
    const zel::VersionRecord& record = zel::VersionTable[version];
    const zel::BlockGroup groups[2] = {record.firstGroup[level], record.secondGroup[level]};
    const int blocks = groups[0].blockCount + groups[1].blockCount;
    const int dataTotal = record.dataCodewordCount[level];
    data.clear();
    for (int b = 0; b < blocks; ++b) {
        // Blocks of the first group come first in block order, so the index alone decides the
        // group.
        const zel::BlockGroup& group = groups[b < groups[0].blockCount ? 0 : 1];
        const int eccCount = group.codewordsPerBlock - group.dataCodewordsPerBlock;
        std::vector<std::uint8_t> block;
        for (int i = 0; i < group.dataCodewordsPerBlock; ++i) {
            // Data codewords are interleaved one per block and row. Blocks of the second group
            // hold one more, and these extras follow the full rows without the first group's
            // blocks. With two blocks of 15 and two of 16, block 3 finds its last one (i = 15) at
            // 15 * 4 + 3 - 2 = 61, the end of the 62 data codewords.
            const int at = i < groups[0].dataCodewordsPerBlock
                               ? b + i * blocks
                               : groups[0].dataCodewordsPerBlock * blocks + b - groups[0].blockCount;
            block.push_back(sequence[static_cast<std::size_t>(at)]);
        }
        // The data is copied out before the error correction codewords are appended to the block,
        // so they never reach the text reader.
        data.insert(data.end(), block.begin(), block.end());
        // Error correction codewords are interleaved with no short row, which relies on both
        // groups having the same number per block. In the example above, block 3 has its second
        // one (j = 1) at 62 + 3 + 4 = 69.
        for (int j = 0; j < eccCount; ++j)
            block.push_back(sequence[static_cast<std::size_t>(dataTotal + b + j * blocks)]);
        if (!zel::reference::VanishesAtGeneratorRoots(block, eccCount))
            return "block " + std::to_string(b) + " is no codeword";
    }
    return {};
}

// One segment's characters after its mode and count indicators; false when a value is out of range.
bool ReadCharacters(BitReader& bits, int mode, std::int32_t count, std::string& out) {
    static constexpr char Alphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (std::int32_t i = 0; i < count;) {
        if (mode == zel::ModeNumeric) {
            const int digits = count - i >= 3 ? 3 : count - i;
            const std::int32_t value = bits.Read(digits == 3 ? 10 : digits == 2 ? 7 : 4);
            // Ten bits can hold up to 1023, so a three-digit group of 1000 or more cannot come
            // from digits; the shorter groups have the same kind of gap.
            if (value >= (digits == 3 ? 1000 : digits == 2 ? 100 : 10)) return false;
            // Adding the power of ten and dropping the first character keeps leading zeros: 12
            // from a group of three becomes "1012" and then "012".
            const std::string group = std::to_string(value + (digits == 3 ? 1000 : digits == 2 ? 100 : 10));
            out += group.substr(1);
            i += digits;
        } else if (mode == zel::ModeAlphanumeric) {
            const bool pair = count - i >= 2;
            const std::int32_t value = bits.Read(pair ? 11 : 6);
            if (value >= (pair ? 45 * 45 : 45)) return false;
            // A pair is stored as 45 times the first index plus the second: 462 gives 10 and 12,
            // which is "AC".
            if (pair) out += Alphanumeric[value / 45];
            out += Alphanumeric[value % 45];
            i += pair ? 2 : 1;
        } else if (mode == zel::ModeByte) {
            out += static_cast<char>(bits.Read(8));
            ++i;
        } else {
            const std::int32_t value = bits.Read(13);
            // Undoes the packing of a two-byte code into 13 bits: 3487 is 18 * 192 + 31, so w is
            // 0x121F and the character 0x935F. A sum above 0x9FFC belongs to the second range,
            // which starts from 0xC140. The largest 13-bit value, 8191, gives 0xEBBF, the end of
            // that range, so no upper check is needed.
            const std::int32_t w = value / 192 * 256 + value % 192;
            const std::int32_t character = w + (w + 0x8140 <= 0x9FFC ? 0x8140 : 0xC140);
            out += static_cast<char>(character >> 8);
            out += static_cast<char>(character & 0xFF);
            ++i;
        }
    }
    return true;
}

// The segments up to the terminator, which may be cut short at the end of the data codewords,
// then zero bits to the byte boundary and the pad codewords.
std::string ReadText(int version, const std::vector<std::uint8_t>& data, std::int32_t options, std::string& text) {
    const int group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    BitReader bits{data};
    if ((options & ZELQR_UTF8_ECI) != 0) {
        // 0111, then the assignment number 26 in eight bits.
        if (bits.Left() < 12 || bits.Read(4) != 7 || bits.Read(8) != 26) return "no UTF-8 designator first";
    }
    // Fewer than four bits left means the terminator was cut short; the zero-bit check after the
    // loop still covers them.
    while (bits.Left() >= 4) {
        const std::int32_t indicator = bits.Read(4);
        if (indicator == 0) break;
        if (indicator == 8 && options != 0) return "a Kanji segment in a symbol without Kanji";
        // A further ECI designator, indicator 7, has no mode here and is reported as a bad
        // indicator.
        const int mode = indicator == 1 ? 0 : indicator == 2 ? 1 : indicator == 4 ? 2 : indicator == 8 ? 3 : -1;
        if (mode < 0)
            return "mode indicator " + std::to_string(indicator) + " at bit " + std::to_string(bits.position - 4);
        const int width = zel::reference::CountIndicatorWidth(mode, group);
        if (bits.Left() < width) return "a count indicator cut short";
        const std::int32_t count = bits.Read(width);
        const std::int32_t payload = mode == 0   ? 10 * (count / 3) + (count % 3 == 0   ? 0
                                                                       : count % 3 == 1 ? 4
                                                                                        : 7)
                                     : mode == 1 ? 11 * (count / 2) + 6 * (count % 2)
                                                 : (mode == 2 ? 8 : 13) * count;
        // An empty segment is refused, and the whole payload is checked at once so that
        // ReadCharacters can read without testing the end.
        if (count == 0 || bits.Left() < payload) return "a segment of " + std::to_string(count) + " characters";
        if (!ReadCharacters(bits, mode, count, text)) return "a character value out of range";
    }
    // For "01234567" in version 1-M the terminator ends at bit 45, so three zero bits lead to bit
    // 48 and the pad codewords start at data[6] with 236. When the segments fill the data
    // completely, neither loop runs.
    while (bits.Left() > 0 && bits.position % 8 != 0)
        if (bits.Read(1) != 0) return "a 1 after the terminator at bit " + std::to_string(bits.position - 1);
    for (std::size_t i = static_cast<std::size_t>(bits.position / 8), k = 0; i < data.size(); ++i, ++k)
        if (data[i] != (k % 2 == 0 ? 236 : 17))
            return "pad codeword " + std::to_string(k) + " is " + std::to_string(data[i]);
    return {};
}

}  // namespace

// Call it straight after a successful encode, with the level and options of that call: the version
// and mask are queried, but the level is taken from the caller, and a wrong one shows up as a
// format mismatch.
std::string CheckSymbolContent(std::int32_t level, const std::string& text, std::int32_t options) {
    const int version = zelQrEncoder_Version();
    const std::int32_t mask = zelQrEncoder_Masking();
    std::string why = CheckFunctionModules(version, level, mask);
    std::vector<std::uint8_t> sequence, data;
    if (why.empty()) why = ReadCodewords(version, mask, sequence);
    if (why.empty()) why = TakeBlocksApart(version, level, sequence, data);
    std::string decoded;
    if (why.empty()) why = ReadText(version, data, options, decoded);
    if (why.empty() && decoded != text) {
        // The length of the common prefix is the first differing byte, or the shorter length when
        // one string merely continues the other.
        std::size_t same = 0;
        while (same < decoded.size() && same < text.size() && decoded[same] == text[same]) ++same;
        why = "the data read back (" + std::to_string(decoded.size()) + " bytes) differ from the text (" +
              std::to_string(text.size()) + " bytes) from byte " + std::to_string(same);
    }
    return why;
}

}  // namespace zel::test
