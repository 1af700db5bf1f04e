/*
 * Turns one text into a rendered image by way of a symbol, stopping at the first step that fails.
 * Each failure sets both `status` and `error` in the returned MadeImage, so a caller can test
 * either one; on success they stay 0 and empty.
 */
#include "make_image.h"

#include "command/ascii_case.h"
#include "command/diagnostics.h"
#include "command/option_checks.h"
#include "encode/encode_text.h"
#include "text/text_conversion.h"

namespace zel::cli {

PreparedText PrepareForLibrary(const Options& options, const std::string& text) {
    PreparedText prepared = PrepareText(text, options.encoding, options.eci);
    // Runs after the conversion because it needs the reading: in Shift JIS the second byte of a
    // character can equal an ASCII letter, as 0x61 ('a') does in 0x83 0x61.
    if (options.ignoreCase) UpperCaseOutsideKanji(prepared.bytes, prepared.reading);
    return prepared;
}

MadeImage MakeImage(const Options& options, const std::string& text) {
    MadeImage made;
    const PreparedText prepared = PrepareForLibrary(options, text);
    const EncodeRequest request{options.level, options.version, options.strict, options.mask, prepared.reading};
    // The designator would tell readers to show bytes as UTF-8 that are not.
    if (options.eci && prepared.reading != ByteReading::Utf8Designator) {
        made.status = EXIT_ENCODE_FAILED;
        made.error = "the text is not UTF-8, which --eci says it is: leave out --eci to take its bytes as they are";
        return made;
    }
    EncodeOutcome outcome = EncodeText(prepared.bytes, request);
    if (outcome.failure != EncodeFailure::None) {
        made.status = EXIT_ENCODE_FAILED;
        made.error = DescribeFailure(outcome, request, prepared.bytes, TextForm{text, prepared.converted});
        return made;
    }
    made.symbol = std::move(outcome.symbol);
    // The size depends on the symbol, so this check must follow encoding; on refusal `made.symbol`
    // is already filled while `image` stays empty.
    made.error = CheckDrawingSize(options, made.symbol.size);
    if (!made.error.empty()) {
        made.status = EXIT_USAGE;
        return made;
    }
    const RenderStyle style{options.margin, options.size, options.foreground, options.background,
                            options.invert, options.dpi,  options.svgInline};
    made.image = options.type->render(made.symbol, style);
    // An empty result is the renderer's only sign of failure here.
    if (made.image.empty()) {
        made.status = EXIT_IO;
        made.error = "cannot make the " + UpperCase(options.type->name) + " image";
    }
    return made;
}

}  // namespace zel::cli
