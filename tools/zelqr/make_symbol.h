#pragma once

#include <string>

#include "command/options.h"
#include "symbol.h"

namespace zel::cli {

struct MadeSymbol {
    int status = 0;     // 0, or the exit status that `error` calls for
    std::string error;  // why no image was made
    Symbol symbol;
    std::string image;  // the rendered file or text
};

// The text in the form the library reads Kanji in (typed UTF-8 becomes Shift JIS), and in
// `warning` the line to print when readers may misread it (else empty).
std::string TextForTheLibrary(const Options& options, const std::string& text, std::string& warning);

// Encodes `libraryText` as the options ask and renders it in the options' type.
MadeSymbol MakeSymbol(const Options& options, const std::string& libraryText);

// "version 1, level M, mask 4, 21 x 21 modules"
std::string DescribeSymbol(const Symbol& symbol);

}  // namespace zel::cli
