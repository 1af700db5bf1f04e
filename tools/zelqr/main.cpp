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
#include "text/input_file.h"
#include "text/text_conversion.h"
#include "text/text_input.h"
#include "zelqr_main.h"

namespace zel::cli {

namespace {

// --info's line on standard output when the symbol went to a file; --verbose's always on
// standard error. An error message, empty on success.
std::string PrintInfo(const Options& options, const Symbol& symbol, bool symbolOnStdout) {
    if (!symbolOnStdout && !options.verbose) return WriteToStdout(DescribeSymbol(symbol) + "\n");
    std::fprintf(stderr, "%s\n", DescribeSymbol(symbol).c_str());
    return {};
}

// -8 and -e bytes take the input's bytes as they are: NUL bytes and the final line break too.
bool IsBinary(const Options& options) { return options.encoding == TextEncoding::Bytes; }

// The text, and the file it was read from when that is a regular file.
int ReadText(const Options& options, std::string& text, FileIdentity& source) {
    if (options.textGiven) {
        text = options.text;
        return 0;
    }
    if (!options.inputPath.empty()) {
        TextInput input = ReadTextFile(options.inputPath, options.keepNewline, IsBinary(options));
        if (!input.error.empty()) return ReportError(EXIT_IO, input.error);
        text = std::move(input.text);
        source = input.source;
        return 0;
    }
    if (StdinIsTerminal())
        std::fputs(
            "zelqr: reading the text from standard input (end it with Ctrl-D; zelqr --help "
            "shows the options)\n",
            stderr);
    TextInput input = ReadTextStream(stdin, options.keepNewline, "standard input", IsBinary(options));
    if (!input.error.empty()) return ReportError(EXIT_IO, input.error);
    text = std::move(input.text);
    source = input.source;
    return 0;
}

// A terminal that takes colour: TERM names one that is not "dumb", or a Windows console took
// colour sequences, and NO_COLOR (no-color.org) is unset or empty.
bool TerminalTakesColour() {
    const char* term = std::getenv("TERM");
    const char* noColour = std::getenv("NO_COLOR");
    const bool named = term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
    return (named || StdoutConsoleTakesColour()) && (noColour == nullptr || *noColour == '\0');
}

// The terminal's own word for its width, or else COLUMNS, as shells and curses take it; 0 when
// neither tells.
int TerminalColumns() {
    if (const int columns = StdoutTerminalColumns(); columns > 0) return columns;
    const char* variable = std::getenv("COLUMNS");
    int columns = 0;
    for (const char* c = variable; c != nullptr && *c >= '0' && *c <= '9' && columns < 100000; ++c)
        columns = columns * 10 + (*c - '0');
    return columns;
}

// Warnings and, for --verbose, notes on the command line, before anything is made.
void PrintNotes(const Options& options) {
    for (const std::string& warning : {DescribeFileType(options), DescribeColourProblem(options)})
        if (!warning.empty()) std::fprintf(stderr, "zelqr: %s\n", warning.c_str());
    if (options.verbose)
        for (const std::string& note : DescribeIgnoredOptions(options))
            std::fprintf(stderr, "zelqr: note: %s\n", note.c_str());
}

// What the library's stages make of the text in the form the library is given it, under the
// encode's verdict: when it made no symbol, its message says why.
std::string Explain(const Options& options, const std::string& text, const MadeImage& made) {
    const Explanation explanation =
        ExplainEncoding(PrepareForLibrary(options, text), options.level, options.version, options.strict, options.mask);
    const std::string refusal = made.status == EXIT_ENCODE_FAILED ? made.error : std::string();
    return options.explain == ExplainForm::Json ? ExplanationJson(explanation, refusal)
                                                : ExplanationText(explanation, refusal);
}

// With --explain the explanation comes first, also when no symbol can be made, which is when it
// is most wanted; without -o it is all that is printed. Where the symbol goes to standard output,
// by -o - or any other name of it, the explanation and --info go to standard error.
int EncodeAndWrite(const Options& options, const std::string& text, const FileIdentity& source) {
    const MadeImage made = MakeImage(options, text);
    const bool toStdout = WritesToStdout(options);
    const bool symbolOnStdout =
        toStdout || ((options.info || options.explain != ExplainForm::None) && NamesStandardOutput(options.outputPath));
    if (options.explain != ExplainForm::None) {
        const std::string explanation = Explain(options, text, made);
        if (options.outputPath.empty()) {
            if (const std::string error = WriteToStdout(explanation); !error.empty())
                return ReportError(EXIT_IO, error);
            return made.status != 0 ? ReportError(made.status, made.error) : 0;
        }
        if (symbolOnStdout) std::fputs(explanation.c_str(), stderr);
        else if (const std::string error = WriteToStdout(explanation); !error.empty())
            return ReportError(EXIT_IO, error);
    }
    if (made.status != 0) return ReportError(made.status, made.error);
    // Only a text read from a file has one to keep; a named output is told by its open descriptor.
    if (toStdout && SameFile(source, IdentityOfStream(stdout)))
        return ReportError(EXIT_IO, "cannot write standard output: it is the file the text is read from");
    OutputRules rules;
    rules.input = source;
    rules.binaryType = options.type->binary ? options.type->name : nullptr;
    std::string error =
        toStdout ? WriteToStdout(made.image) : WriteFileAtomically(options.outputPath, made.image, rules).error;
    // After the drawing, where the eye is once the wrapped lines have scrolled past.
    if (toStdout && StdoutIsTerminal())
        if (const std::string warning = DescribeTerminalWidth(options, made.symbol.size, TerminalColumns());
            !warning.empty())
            std::fprintf(stderr, "zelqr: %s\n", warning.c_str());
    if (error.empty() && options.info) error = PrintInfo(options, made.symbol, symbolOnStdout);
    return error.empty() ? 0 : ReportError(EXIT_IO, error);
}

}  // namespace

int ZelqrMain(int argc, const char* const* argv) {
    PrepareStandardStreams();
    ParseResult parsed = ParseOptions(argc, argv);
    if (!parsed.error.empty()) return ReportError(EXIT_USAGE, parsed.error);
    Options& options = parsed.options;
    if (options.help || options.printVersion) {
        const std::string error = options.help ? PrintHelp() : PrintVersion();
        return error.empty() ? 0 : ReportError(EXIT_IO, error);
    }
    const bool stdoutIsTerminal = StdoutIsTerminal();
    const std::string typeError = ResolveType(options, stdoutIsTerminal, stdoutIsTerminal && TerminalTakesColour());
    if (!typeError.empty()) return ReportError(EXIT_USAGE, typeError);
    PrintNotes(options);

    if (!options.batchPath.empty()) return RunBatch(options);
    std::string text;
    FileIdentity source;
    const int status = ReadText(options, text, source);
    return status != 0 ? status : EncodeAndWrite(options, text, source);
}

}  // namespace zel::cli
