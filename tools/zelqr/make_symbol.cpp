/*
 * Makes a symbol in two calls: TextForTheLibrary converts the typed text and reports a possible
 * misreading, then MakeSymbol encodes the converted bytes and renders them. MakeSymbol converts
 * nothing itself, so it has to be given what the first call returned. DescribeSymbol puts a
 * finished symbol into words.
 */
#include "make_symbol.h"

#include <cstdio>

#include "command/diagnostics.h"
#include "encode/encode_text.h"
#include "render/renderers.h"
#include "text/text_conversion.h"

namespace zel::cli {

namespace {

// A format without a case here gives an empty string, which MakeSymbol reports as a failure.
std::string Render(const Symbol& symbol, const Options& options) {
    const RenderStyle style{options.margin, options.size, options.foreground, options.background, options.invert};
    switch (options.format) {
        case Format::Utf8:
            return RenderUtf8(symbol, style);
        case Format::Ascii:
            return RenderAscii(symbol, style);
        case Format::Svg:
            return RenderSvg(symbol, style);
        case Format::Pbm:
            return RenderPbm(symbol, style);
        case Format::Png:
            return RenderPng(symbol, style);
        default:
            return {};
    }
}

}  // namespace

std::string TextForTheLibrary(const Options& options, const std::string& text, std::string& warning) {
    PreparedText prepared = PrepareText(text, options.encoding);
    // Written before the bytes are moved out below, since the description is made from the whole
    // of `prepared`.
    warning = prepared.readersMayMisread ? DescribeMisreading(prepared) : std::string();
    return std::move(prepared.bytes);
}

MadeSymbol MakeSymbol(const Options& options, const std::string& libraryText) {
    MadeSymbol made;
    const EncodeRequest request{options.level, options.version, options.strict, options.mask};
    EncodeOutcome outcome = EncodeText(libraryText, request);
    if (outcome.failure != EncodeFailure::None) {
        made.status = EXIT_ENCODE_FAILED;
        made.error = DescribeFailure(outcome, request, libraryText.size());
        return made;
    }
    made.symbol = std::move(outcome.symbol);
    made.image = Render(made.symbol, options);
    if (made.image.empty()) {
        made.status = EXIT_IO;
        made.error = "cannot make the PNG image";
    }
    return made;
}

std::string DescribeSymbol(const Symbol& symbol) {
    // The longest line for a valid symbol, such as version 40 with 177 x 177 modules, takes 46
    // characters; snprintf would cut a longer one short.
    char text[80];
    std::snprintf(text, sizeof text, "version %d, level %c, mask %d, %d x %d modules", symbol.version,
                  LevelLetter(symbol.level), symbol.mask, symbol.size, symbol.size);
    return text;
}

}  // namespace zel::cli
