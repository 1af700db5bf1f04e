#pragma once

#include <string>

#include "command/options.h"
#include "symbol.h"
#include "text/text_conversion.h"

namespace zel::cli {

struct MadeImage {
    int status = 0;     // 0, or the exit status that `error` calls for
    std::string error;  // why no image was made
    Symbol symbol;
    std::string image;  // the rendered file or text
};

// The text in the form the library is given it, and how the library is to read it: typed UTF-8
// turned into Shift JIS where it can be, other UTF-8 kept out of Kanji (after the designator with
// --eci), and upper-cased for -i.
PreparedText PrepareForLibrary(const Options& options, const std::string& text);

// One text to one image as the options ask: the text prepared for the library, encoded by it as
// its reading asks, rendered in the options' type.
MadeImage MakeImage(const Options& options, const std::string& text);

}  // namespace zel::cli
