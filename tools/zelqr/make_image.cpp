#include "make_image.h"

#include "command/ascii_case.h"
#include "command/diagnostics.h"
#include "encode/encode_text.h"
#include "explain/library_stages.h"
#include "text/text_conversion.h"

namespace zel::cli {

MadeImage MakeImage(const Options& options, const std::string& text) {
    MadeImage made;
    const PreparedText prepared = PrepareText(text, options.encoding);
    const EncodeRequest request{options.level, options.version, options.strict, options.mask};
    // Typed text kept as UTF-8 reads as typed unless the library takes some of its bytes as Kanji.
    if (prepared.unconvertible != 0 &&
        HasKanjiSegment(LibrarySegments(prepared.bytes, options.level, options.version))) {
        made.status = EXIT_ENCODE_FAILED;
        made.error = DescribeKanjiInUtf8(prepared.unconvertible);
        return made;
    }
    EncodeOutcome outcome = EncodeText(prepared.bytes, request);
    if (outcome.failure != EncodeFailure::None) {
        made.status = EXIT_ENCODE_FAILED;
        made.error = DescribeFailure(outcome, request, prepared.bytes.size());
        return made;
    }
    made.symbol = std::move(outcome.symbol);
    const RenderStyle style{options.margin, options.size, options.foreground, options.background, options.invert};
    made.image = options.type->render(made.symbol, style);
    if (made.image.empty()) {
        made.status = EXIT_IO;
        made.error = "cannot make the " + UpperCase(options.type->name) + " image";
    }
    return made;
}

}  // namespace zel::cli
