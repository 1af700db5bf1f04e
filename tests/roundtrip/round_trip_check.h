#pragma once

#include <string>

namespace zel::test {

// One encode call and what both readers must make of its symbol.
struct SymbolCase {
    std::string text;
    int level;
    int version;  // requested, 0 for the smallest
    int allowGrowth;
    int mask;
};

// Encodes the case, renders the symbol and has zxing-cpp and ZBar read it: each must
// find exactly one QR Code holding exactly the text's bytes, at the level asked for and
// with the modules per side of zelQrEncoder_Version. Failures are reported through
// GoogleTest with the case and what the reader saw; gives the version used, 0 when
// the encode call failed.
int ExpectReadBack(const SymbolCase& symbolCase);

// How many symbols this process has had read back, for the summary line.
int SymbolsReadBack();

}  // namespace zel::test
