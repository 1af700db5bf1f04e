// zelqr: encodes one text as a QR Code symbol with QrEncoderDll and draws or saves it.
#include <cstdio>

#include "error_report.h"
#include "format_choice.h"
#include "options.h"
#include "output_file.h"
#include "render.h"
#include "standard_streams.h"
#include "symbol_encoding.h"
#include "text_encoding.h"
#include "text_input.h"
#include "zelqr_main.h"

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

void PrintInfo(const Symbol& symbol, bool symbolOnStdout) {
    std::fprintf(symbolOnStdout ? stderr : stdout, "version %d, level %c, mask %d, %d x %d modules\n", symbol.version,
                 LevelLetter(symbol.level), symbol.mask, symbol.size, symbol.size);
}

int ReadText(const Options& options, std::string& text) {
    if (options.textGiven) {
        text = options.text;
        return 0;
    }
    if (StdinIsTerminal())
        std::fputs(
            "zelqr: reading the text from standard input (end it with Ctrl-D; zelqr --help "
            "shows the options)\n",
            stderr);
    TextInput input = ReadTextStream(stdin, options.keepNewline);
    if (!input.error.empty()) return ReportError(EXIT_IO, input.error);
    text = std::move(input.text);
    return 0;
}

// The library reads Kanji as Shift JIS, so typed UTF-8 text is handed over in that form.
std::string TextForTheLibrary(const Options& options, const std::string& text) {
    PreparedText prepared = PrepareText(text, options.encoding);
    if (prepared.readersMayMisread) std::fprintf(stderr, "zelqr: %s\n", DescribeMisreading(prepared).c_str());
    return std::move(prepared.bytes);
}

int EncodeAndWrite(const Options& options, const std::string& text) {
    const EncodeRequest request{options.level, options.version, options.strict, options.mask};
    const EncodeOutcome outcome = EncodeText(text, request);
    if (outcome.failure != EncodeFailure::None)
        return ReportError(EXIT_ENCODE_FAILED, DescribeFailure(outcome, request, text.size()));

    std::string out;
    if (!Render(outcome.symbol, options, out)) return ReportError(EXIT_IO, "cannot make the PNG image");
    const bool toStdout = WritesToStdout(options);
    const std::string error = toStdout ? WriteToStdout(out) : WriteFileAtomically(options.outputPath, out);
    if (!error.empty()) return ReportError(EXIT_IO, error);
    if (options.info) PrintInfo(outcome.symbol, toStdout);
    return 0;
}

}  // namespace

int ZelqrMain(int argc, const char* const* argv) {
    PrepareStandardStreams();
    ParseResult parsed = ParseOptions(argc, argv);
    if (!parsed.error.empty()) return ReportError(EXIT_USAGE, parsed.error);
    Options& options = parsed.options;
    if (options.help) {
        PrintHelp();
        return 0;
    }
    const std::string formatError = ResolveFormat(options, StdoutIsTerminal());
    if (!formatError.empty()) return ReportError(EXIT_USAGE, formatError);
    const std::string colourProblem = DescribeColourProblem(options);
    if (!colourProblem.empty()) std::fprintf(stderr, "zelqr: %s\n", colourProblem.c_str());

    std::string text;
    const int status = ReadText(options, text);
    return status != 0 ? status : EncodeAndWrite(options, TextForTheLibrary(options, text));
}

}  // namespace zel::cli
