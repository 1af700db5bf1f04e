#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "data_test_support.h"

namespace zel::test {

// Kanji lead bytes, both ends of the trail range and the bytes just past the limits of 9F and EB.
inline const std::string KanjiLeads = "\x81\x88\x9F\xE0\xE9\xEB";
inline const std::string KanjiTrails = "\x40\x41\x7F\x80\xBF\xC0\xFC\xFD\xFF";

inline char Pick(std::mt19937& random, const std::string& pool) { return pool[random() % pool.size()]; }

// One run of one kind, with lengths around the points where the merge decisions turn: the
// digit runs cross the 6, 7 and 8 digits below which a pair with letters is reworked.
inline std::string RandomRun(std::mt19937& random) {
    static const std::string Letters = "ABCXYZ $%*+-./:";
    static const std::string OtherBytes = "abz~@[`{\x7F\x01\xA0\xFE";
    const int32_t kind = int32_t(random() % 7);
    const int32_t length = random() % 6 == 0 ? 1 + int32_t(random() % 12) : 1 + int32_t(random() % 3);
    std::string run;
    for (int32_t i = 0; i < length; ++i) {
        if (kind == 0 || kind == 1) run += char('0' + random() % 10);
        if (kind == 2 || kind == 3) run += Pick(random, Letters);
        if (kind == 4) run += Pick(random, OtherBytes);
        if (kind == 5) run += std::string{Pick(random, KanjiLeads), Pick(random, KanjiTrails)};
        if (kind == 6) run += char(random());  // any byte, a lone lead or trail byte among them
    }
    return run;
}

inline std::string RandomText(std::mt19937& random, int32_t length) {
    std::string text;
    while (Length(text) < length) text += RandomRun(random);
    text.resize(static_cast<size_t>(length));  // may cut a Kanji character: a lead byte last
    return text;
}

// A long alternation, the worst case of both passes, with a few characters changed at random.
inline std::string DisturbedAlternation(std::mt19937& random, const std::string& unit, int32_t length) {
    std::string text = Repeat(unit, length / Length(unit) + 1).substr(0, size_t(length));
    const std::string others = "0123456789AZ:a~\x88\x9F\xE9\x41";
    for (int32_t changes = int32_t(random() % 40); changes > 0; --changes)
        text[random() % text.size()] = Pick(random, others);
    return text;
}

}  // namespace zel::test
