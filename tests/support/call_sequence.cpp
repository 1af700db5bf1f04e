/*
 * Turns fuzz input into up to four encode calls and checks the encoder's whole visible state after
 * each. RunCallSequence decodes the arguments and text, makes the call and passes a success to
 * CheckSuccess, a failure to CheckFailure. Both compare the outcome with ModelVersion where the
 * model has an answer. The state after the last success is kept as a snapshot, because a failed
 * call must leave version, size and matrix as they were. The first breach ends the run and is
 * returned as text; an empty string means none.
 */
#include "call_sequence.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "QrEncoderDll.h"
#include "support/mode_capacity.h"
#include "support/symbol_reader.h"
#include "symbol_content.h"

namespace zel::test {
namespace {

// The side of version 40, the largest: 4 * 40 + 17.
constexpr int MATRIX_SIDE = 177;
constexpr int MAX_CALLS = 4;

// Reads the fuzz input front to back; past its end every read gives 0.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    // Most significant byte first: FF FF FF FE gives -2. Bytes missing at the end of the input
    // count as 0.
    int32_t Int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
        return static_cast<int32_t>(v);
    }
    bool Done() const { return pos >= size; }
};

// Mostly values near the valid range, sometimes any 32-bit value.
int32_t Argument(ByteReader& in, int low, int high) {
    // Selectors F0 to FF take four more bytes as the value; the rest wrap into low to high. For a
    // level from -1 to 4, selector 7 gives -1 + 7 % 6 = 0.
    const uint8_t selector = in.Byte();
    if (selector >= 0xF0) return in.Int32();
    return low + selector % (high - low + 1);
}

// A text from the input: raw bytes, or a short pattern repeated to any length up to
// beyond what any symbol holds.
std::vector<char> Text(ByteReader& in) {
    std::vector<char> text;
    const uint8_t kind = in.Byte();
    if (kind % 2 == 0) {
        // At most 255 * 32 + 255 = 8415 bytes, fewer when the input ends first.
        const size_t length = in.Byte() * 32u + in.Byte();
        for (size_t i = 0; i < length && !in.Done(); ++i) text.push_back(static_cast<char>(in.Byte()));
    } else {
        std::vector<char> pattern(1 + in.Byte() % 8);
        for (char& c : pattern) c = static_cast<char>(in.Byte());
        // Up to 11999 repeats of 1 to 8 bytes, so a few input bytes reach far beyond the 7089
        // digits of the largest symbol.
        const size_t repeats = (static_cast<size_t>(in.Byte()) << 8 | in.Byte()) % 12000;
        for (size_t r = 0; r < repeats; ++r) text.insert(text.end(), pattern.begin(), pattern.end());
    }
    // Lets the buffer serve as a C string; callers subtract this byte from the length.
    text.push_back('\0');
    return text;
}

struct Snapshot {
    int32_t version = 0, size = 0;
    uint8_t cells[MATRIX_SIDE][MATRIX_SIDE] = {};
};

// Copies the full 177 by 177 area, not just the symbol, so that a stray change outside it is
// noticed too.
void TakeSnapshot(Snapshot& s) {
    s.version = zelQrEncoder_Version();
    s.size = zelQrEncoder_SymbolSize();
    for (int x = 0; x < MATRIX_SIDE; ++x)
        for (int y = 0; y < MATRIX_SIDE; ++y) s.cells[x][y] = static_cast<uint8_t>(zelQrEncoder_Pixel(x, y));
}

// For a text of one class of character and arguments in range, the version the capacity model
// gives: the smallest one from the first of the requested version's group that holds the text,
// decided as the driver decides; 0 where the call must fail, -1 where the model says nothing (as
// of a stream that opens with a designator). Read without Kanji, Kanji characters are bytes.
int32_t ModelVersion(int32_t level, int32_t version, int32_t growth, int32_t mask, const std::string& text,
                     int32_t options) {
    if (level < 0 || level > 3 || version < 0 || version > 40 || mask < -1 || mask > 7) return -1;
    if ((options & ZELQR_UTF8_ECI) != 0 || (options & ~ZELQR_NO_KANJI) != 0) return -1;
    int characters = 0;
    int mode = SingleModeOf(text.data(), static_cast<int>(text.size()), characters);
    if (mode < 0) return -1;
    // Past the check above, the only option that can be set is ZELQR_NO_KANJI. Each Kanji
    // character then counts as two bytes, hence the text's size.
    if (mode == CapacityKanji && options != 0) mode = CapacityByte, characters = static_cast<int>(text.size());
    // The search starts at the group's first version, since the count width is fixed within a
    // group. A request for 12 with a text that fits 10 finds 10, and the next lines raise that to
    // 12.
    const int found = SmallestVersionHolding(mode, characters, level, version >= 27 ? 27 : version >= 10 ? 10 : 1);
    if (found == 0 || version == 0) return found;
    if (found <= version) return version;
    // A request for 12 with a text needing 13 gives 13 with growth and 0, an expected failure,
    // without.
    return growth != 0 ? found : 0;
}

// Returns an empty string when the symbol holds up, else what is wrong. Breaches of version,
// arguments, level and mask are gathered together; after that the first one found is returned.
std::string CheckSuccess(int32_t level, int32_t version, int32_t growth, int32_t mask, const std::string& text,
                         int32_t options) {
    std::ostringstream why;
    const int32_t v = zelQrEncoder_Version(), size = zelQrEncoder_SymbolSize();
    if (v < 1 || v > 40 || size != 4 * v + 17) why << "version " << v << " with size " << size << "; ";
    if (level < 0 || level > 3 || mask < -1 || mask > 7 || version < 0 || version > 40)
        why << "out-of-range arguments accepted; ";
    if (version != 0 && v != version && !(growth != 0 && v > version))
        why << "version " << v << " for request " << version << "; ";
    if (zelQrEncoder_ErrorCorrectionLevel() != level) why << "level not recorded; ";
    const int32_t applied = zelQrEncoder_Masking();
    if (applied < 0 || applied > 7 || (mask >= 0 && applied != mask)) why << "mask " << applied << "; ";
    // The checks below rely on the size, version and mask just verified, so they run only when
    // these hold.
    if (!why.str().empty()) return why.str();
    for (int x = 0; x < MATRIX_SIDE; ++x)
        for (int y = 0; y < MATRIX_SIDE; ++y) {
            const int32_t cell = zelQrEncoder_Pixel(x, y);
            // Inside the symbol a cell is 0 or 1; outside it must read 0.
            if (cell != 0 && (x >= size || y >= size || cell != 1)) {
                why << "cell (" << x << "," << y << ") reads " << cell;
                return why.str();
            }
        }
    // Column 8, row 4 * version + 9 is dark in every QR symbol whatever the mask; in version 1
    // that is row 13.
    if (zelQrEncoder_Pixel(8, size - 8) != 1) return "the fixed dark module is light";
    for (int copy = 0; copy < 2; ++copy) {
        const FormatInfo f = ReadFormatInfo(copy);
        if (!f.valid || f.level != level || f.mask != applied) {
            why << "format copy " << copy << " reads level " << f.level << " mask " << f.mask;
            return why.str();
        }
        // Symbols carry version blocks only from version 7 on.
        if (v >= 7 && ReadVersionInfo(copy) != v) {
            why << "version block " << copy << " reads " << ReadVersionInfo(copy);
            return why.str();
        }
    }
    if ((options & ~(ZELQR_NO_KANJI | ZELQR_UTF8_ECI)) != 0) return "unknown options accepted";
    const int32_t model = ModelVersion(level, version, growth, mask, text, options);
    // A model of -1 has no opinion and is passed over.
    if (model >= 0 && v != model) {
        why << "version " << v << " where the capacity model gives " << model;
        return why.str();
    }
    return CheckSymbolContent(level, text, options);
}

std::string CheckFailure(int32_t level, int32_t version, int32_t growth, int32_t mask, const std::string& text,
                         int32_t options, const Snapshot& last) {
    const int32_t model = ModelVersion(level, version, growth, mask, text, options);
    // A model of 0 agrees with the failure and -1 says nothing; only a positive version
    // contradicts it.
    if (model > 0) return "failed where the capacity model gives version " + std::to_string(model);
    // A failed call still records its level and mask, unlike the version, size and matrix checked
    // below against the last success.
    if (zelQrEncoder_ErrorCorrectionLevel() != level) return "failed call did not record its level";
    if (zelQrEncoder_Masking() != mask) return "failed call did not record its mask";
    if (zelQrEncoder_Version() != last.version || zelQrEncoder_SymbolSize() != last.size)
        return "failed call changed the version or size";
    for (int x = 0; x < MATRIX_SIDE; ++x)
        for (int y = 0; y < MATRIX_SIDE; ++y)
            if (zelQrEncoder_Pixel(x, y) != last.cells[x][y]) return "failed call changed the matrix";
    return {};
}

}  // namespace

// The input need not start from a fresh encoder: whatever an earlier run left is the first
// baseline. When built is not null, the number of successful calls is added to it, so the caller
// sets its start value.
std::string RunCallSequence(const uint8_t* data, size_t size, int* built) {
    ByteReader in{data, size};
    // Static to keep more than 31,000 bytes off the stack; it is refilled at the start of every
    // run.
    static Snapshot last;
    TakeSnapshot(last);
    for (int call = 0; call < MAX_CALLS && !in.Done(); ++call) {
        const int32_t level = Argument(in, -1, 4);
        const int32_t version = Argument(in, -1, 41);
        const int32_t growth = Argument(in, -1, 1);
        const int32_t mask = Argument(in, -2, 8);
        // FF: a null text; 80 to FE: the extension's call, with the options in the low bits (FE a
        // null pointer, 8 set: a length from the input, up to the text's end with its NUL).
        const uint8_t form = in.Byte();
        const bool nullText = form == 0xFF || form == 0xFE;
        const bool extension = form >= 0x80 && form != 0xFF;
        // Form 85 gives options 5, while F0 to FE read any 32-bit value, unknown options included.
        const int32_t options = extension ? (form >= 0xF0 ? in.Int32() : form & 7) : 0;
        const std::vector<char> text = Text(in);
        int32_t length = static_cast<int32_t>(text.size()) - 1;
        // Only the upper end is limited, to stay within the buffer; zero and negative lengths go
        // through to the call on purpose and must not succeed.
        if (extension && (form & 8) != 0) length = std::min(in.Int32(), static_cast<int32_t>(text.size()));
        const char* bytes = nullText ? nullptr : text.data();
        const int32_t result = extension
                                   ? zelQrEncoder_EncodeBytes(level, version, growth, mask, bytes, length, options)
                                   : zelQrEncoder_Encode(level, version, growth, mask, bytes);
        // The six-function encode reads up to the first NUL, the extension `length` bytes.
        std::string read;
        // Holds the bytes the call was meant to encode. A negative length counts as 0 here, as it
        // would turn into a huge size.
        if (!nullText) read = extension ? std::string(text.data(), size_t(std::max(length, 0))) : text.data();
        std::string breach;
        if (result == 0) {
            breach = extension && (length < 1 || nullText) ? "built from no bytes"
                                                           : CheckSuccess(level, version, growth, mask, read, options);
            // This symbol becomes the baseline for later failures.
            TakeSnapshot(last);
            if (built != nullptr) ++*built;
        } else if (result == 1) {
            breach = CheckFailure(level, version, growth, mask, read, options, last);
        } else {
            breach = "result " + std::to_string(result);
        }
        if (!breach.empty()) {
            std::ostringstream why;
            why << "call " << call << (extension ? " of the extension" : "") << " (level " << level << ", version "
                << version << ", growth " << growth << ", mask " << mask << ", options " << options << ", "
                << (nullText ? std::string("null text") : std::to_string(read.size()) + " bytes") << "): " << breach;
            return why.str();
        }
    }
    return {};
}

}  // namespace zel::test
