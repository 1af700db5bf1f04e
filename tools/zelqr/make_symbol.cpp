#include "make_symbol.h"

#include <cstdio>

#include "command/diagnostics.h"
#include "encode/encode_text.h"
#include "render/renderers.h"
#include "text/text_conversion.h"

namespace zel::cli {

namespace {

bool Render(const Symbol& symbol, const Options& options, std::string& out) {
    const ImageStyle style{options.margin, options.scale, options.dark, options.light};
    switch (options.format) {
        case Format::Utf8:
            out = RenderUtf8(symbol, options.margin, options.invert);
            return true;
        case Format::Ascii:
            out = RenderAscii(symbol, options.margin, options.invert);
            return true;
        case Format::Svg:
            out = RenderSvg(symbol, style);
            return true;
        case Format::Pbm:
            out = RenderPbm(symbol, style);
            return true;
        case Format::Png:
            return RenderPng(symbol, style, out);
        default:
            return false;
    }
}

}  // namespace

std::string TextForTheLibrary(const Options& options, const std::string& text, std::string& warning) {
    PreparedText prepared = PrepareText(text, options.encoding);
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
    if (!Render(made.symbol, options, made.image)) {
        made.status = EXIT_IO;
        made.error = "cannot make the PNG image";
    }
    return made;
}

std::string DescribeSymbol(const Symbol& symbol) {
    char text[80];
    std::snprintf(text, sizeof text, "version %d, level %c, mask %d, %d x %d modules", symbol.version,
                  LevelLetter(symbol.level), symbol.mask, symbol.size, symbol.size);
    return text;
}

}  // namespace zel::cli
