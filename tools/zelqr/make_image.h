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

// The text in the form the library is given it: typed UTF-8 turned into Shift JIS where it can
// be, and upper-cased for -i.
PreparedText PrepareForLibrary(const Options& options, const std::string& text);

// One text to one image as the options ask: the text in the form the library reads Kanji in
// (typed UTF-8 becomes Shift JIS), encoded by the library, rendered in the options' type.
MadeImage MakeImage(const Options& options, const std::string& text);

}  // namespace zel::cli
