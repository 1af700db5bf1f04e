// zelqr: encodes one text as a QR Code symbol with QrEncoderDll and draws or saves it.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "batch.h"
#include "command/diagnostics.h"
#include "command/help.h"
#include "command/option_checks.h"
#include "command/options.h"
#include "encode/encode_text.h"
#include "explain/explain_report.h"
#include "explain/library_stages.h"
#include "make_image.h"
#include "output/output_file.h"
#include "output/standard_streams.h"
#include "text/text_conversion.h"
#include "text/text_input.h"
#include "zelqr_main.h"

namespace zel::cli {

namespace {

void PrintInfo(const Symbol& symbol, bool symbolOnStdout) {
    std::fprintf(symbolOnStdout ? stderr : stdout, "%s\n", DescribeSymbol(symbol).c_str());
}

int ReadText(const Options& options, std::string& text) {
    if (options.textGiven) {
        text = options.text;
        return 0;
    }
    if (!options.inputPath.empty()) {
        TextInput input = ReadTextFile(options.inputPath, options.keepNewline);
        if (!input.error.empty()) return ReportError(EXIT_IO, input.error);
        text = std::move(input.text);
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

// A terminal that takes colour: TERM names one that is not "dumb", and NO_COLOR (no-color.org)
// is unset or empty.
bool TerminalTakesColour() {
    const char* term = std::getenv("TERM");
    const char* noColour = std::getenv("NO_COLOR");
    return term != nullptr && *term != '\0' && std::string_view(term) != "dumb" &&
           (noColour == nullptr || *noColour == '\0');
}

// What the library's stages make of the text in the form the library is given it.
std::string Explain(const Options& options, const std::string& text) {
    const Explanation explanation = ExplainEncoding(PrepareForLibrary(options, text).bytes, options.level,
                                                    options.version, options.strict, options.mask);
    return options.explain == ExplainForm::Json ? ExplanationJson(explanation) : ExplanationText(explanation);
}

// With --explain the explanation comes first, also when no symbol can be made, which is when it
// is most wanted; without -o it is all that is printed.
int EncodeAndWrite(const Options& options, const std::string& text) {
    const MadeImage made = MakeImage(options, text);
    if (!made.warning.empty()) std::fprintf(stderr, "zelqr: %s\n", made.warning.c_str());
    if (options.explain != ExplainForm::None) {
        std::fputs(Explain(options, text).c_str(), options.outputPath == "-" ? stderr : stdout);
        if (options.outputPath.empty()) return made.status != 0 ? ReportError(made.status, made.error) : 0;
    }
    if (made.status != 0) return ReportError(made.status, made.error);
    const bool toStdout = WritesToStdout(options);
    const std::string error =
        toStdout ? WriteToStdout(made.image) : WriteFileAtomically(options.outputPath, made.image);
    if (!error.empty()) return ReportError(EXIT_IO, error);
    if (options.info) PrintInfo(made.symbol, toStdout);
    return 0;
}

}  // namespace

int ZelqrMain(int argc, const char* const* argv) {
    PrepareStandardStreams();
    ParseResult parsed = ParseOptions(argc, argv);
    if (!parsed.error.empty()) return ReportError(EXIT_USAGE, parsed.error);
    Options& options = parsed.options;
    if (options.help || options.printVersion) {
        options.help ? PrintHelp() : PrintVersion();
        return 0;
    }
    const bool stdoutIsTerminal = StdoutIsTerminal();
    const std::string typeError = ResolveType(options, stdoutIsTerminal, stdoutIsTerminal && TerminalTakesColour());
    if (!typeError.empty()) return ReportError(EXIT_USAGE, typeError);
    const std::string colourProblem = DescribeColourProblem(options);
    if (!colourProblem.empty()) std::fprintf(stderr, "zelqr: %s\n", colourProblem.c_str());

    if (!options.batchPath.empty()) return RunBatch(options);
    std::string text;
    const int status = ReadText(options, text);
    return status != 0 ? status : EncodeAndWrite(options, text);
}

}  // namespace zel::cli
