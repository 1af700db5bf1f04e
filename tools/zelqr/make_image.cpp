#include "make_image.h"

#include "command/diagnostics.h"
#include "encode/encode_text.h"
#include "render/renderers.h"
#include "text/text_conversion.h"

namespace zel::cli {

namespace {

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

MadeImage MakeImage(const Options& options, const std::string& text) {
    MadeImage made;
    const PreparedText prepared = PrepareText(text, options.encoding);
    if (prepared.readersMayMisread) made.warning = DescribeMisreading(prepared);
    const EncodeRequest request{options.level, options.version, options.strict, options.mask};
    EncodeOutcome outcome = EncodeText(prepared.bytes, request);
    if (outcome.failure != EncodeFailure::None) {
        made.status = EXIT_ENCODE_FAILED;
        made.error = DescribeFailure(outcome, request, prepared.bytes.size());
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

}  // namespace zel::cli
