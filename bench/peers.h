#pragma once

#include <string>

namespace zel::test {

// What an encoder made, read back from the symbol's modules: the version from its size, the
// level and mask from its format cells. All 0 and -1 when it made none or the cells do not
// hold a valid format codeword.
struct SymbolFacts {
    int version = 0;
    int level = -1;  // 0..3 for L, M, Q, H
    int mask = -1;
};

// Each encodes `text` in `version` (0: the encoder's own choice) at `level`; mask -1 lets the
// encoder choose its mask. Each returns the symbol's side in modules, 0 when it made none or
// this build lacks the peer, and reads the symbol into `facts` where given (outside the timed
// loops).
int EncodeWithOurs(const std::string& text, int version, int level, int mask, SymbolFacts* facts = nullptr);
int EncodeWithQrencode(const std::string& text, int version, int level, int mask, SymbolFacts* facts = nullptr);
int EncodeWithQrcodegen(const std::string& text, int version, int level, int mask, SymbolFacts* facts = nullptr);
int EncodeWithZint(const std::string& text, int version, int level, int mask, SymbolFacts* facts = nullptr);
// zxing-cpp's writer chooses the version and the mask itself.
int EncodeWithZxing(const std::string& text, int level, SymbolFacts* facts = nullptr);
bool HaveQrencode();
bool HaveQrcodegen();
bool HaveZint();
bool HaveZxing();

}  // namespace zel::test
