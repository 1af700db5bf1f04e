// Prints one digest over many symbols and the queries after each call, so that two builds
// (or two runs) can be compared: the same calls must give the same symbols everywhere.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "QrEncoderDll.h"

namespace {

struct Digest {
    std::uint64_t value = 14695981039346656037ull;  // FNV-1a
    // Takes the value apart by shifts, low byte first, so the digest does not depend on the
    // machine's byte order. The order of the Add calls matters.
    void Add(std::int32_t v) {
        for (int i = 0; i < 4; ++i) {
            value ^= static_cast<std::uint8_t>(v >> (8 * i));
            value *= 1099511628211ull;
        }
    }
};

std::string Text(std::mt19937& random) {
    static const char alphabet[] = "0123456789ABCXYZ $%*+-./:abcxyz\x81\x40\x93\x5f\xe4\xaa\x9f\xfc\xeb\xbf\xff\x01";
    std::string text;
    // About one text in eight may be long; a length of 0 gives an empty text.
    const std::size_t length = random() % 8 == 0 ? random() % 3000 : random() % 200;
    while (text.size() < length) {
        const char c = alphabet[random() % (sizeof alphabet - 1)];
        // Repeats form runs of 1 to 6 equal bytes, so the text can end up to 5 bytes past the
        // length.
        text.append(1 + random() % 6, c);
    }
    return text;
}

}  // namespace

int main() {
    // The fixed seed and plain remainders give the same draws with any standard library, which the
    // distribution classes would not ensure.
    std::mt19937 random(1);
    Digest digest;
    int built = 0;
    const int calls = 2000;
    for (int call = 0; call < calls; ++call) {
        const std::string text = Text(random);
        const std::int32_t level = random() % 4, version = random() % 3 ? 0 : random() % 41;
        // Cast before subtracting, so that 0 becomes -1. Masks run from -1 to 8, beyond the
        // patterns 0 to 7.
        const std::int32_t growth = random() % 2, mask = static_cast<std::int32_t>(random() % 9) - 1;
        const std::int32_t result = zelQrEncoder_Encode(level, version, growth, mask, text.c_str());
        built += result == 0;
        // Failed calls go into the digest too, with whatever the queries report after them.
        digest.Add(result);
        digest.Add(zelQrEncoder_Version());
        digest.Add(zelQrEncoder_Masking());
        digest.Add(zelQrEncoder_ErrorCorrectionLevel());
        const std::int32_t size = zelQrEncoder_SymbolSize();
        for (std::int32_t x = 0; x < size; ++x)
            for (std::int32_t y = 0; y < size; ++y) digest.Add(zelQrEncoder_Pixel(x, y));
    }
    std::printf("%d calls, %d symbols, digest %016llx\n", calls, built, static_cast<unsigned long long>(digest.value));
    return 0;
}
