// zelqr: encodes one text as a QR Code symbol with QrEncoderDll and draws or saves it.
#include <cstdio>

#include "batch.h"
#include "command/diagnostics.h"
#include "command/help.h"
#include "command/option_checks.h"
#include "command/options.h"
#include "encode/encode_text.h"
#include "make_image.h"
#include "output/output_file.h"
#include "output/standard_streams.h"
#include "text/input_file.h"
#include "text/text_input.h"
#include "zelqr_main.h"

namespace zel::cli {

namespace {

// On standard output when the symbol went to a file; an error message, empty on success.
std::string PrintInfo(const Symbol& symbol, bool symbolOnStdout) {
    if (!symbolOnStdout) return WriteToStdout(DescribeSymbol(symbol) + "\n");
    std::fprintf(stderr, "%s\n", DescribeSymbol(symbol).c_str());
    return {};
}

// The text, and the file it was read from when that is a regular file.
int ReadText(const Options& options, std::string& text, FileIdentity& source) {
    if (options.textGiven) {
        text = options.text;
        return 0;
    }
    if (!options.inputPath.empty()) {
        TextInput input = ReadTextFile(options.inputPath, options.keepNewline);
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
    TextInput input = ReadTextStream(stdin, options.keepNewline);
    if (!input.error.empty()) return ReportError(EXIT_IO, input.error);
    text = std::move(input.text);
    source = input.source;
    return 0;
}

int EncodeAndWrite(const Options& options, const std::string& text, const FileIdentity& source) {
    const MadeImage made = MakeImage(options, text);
    if (!made.warning.empty()) std::fprintf(stderr, "zelqr: %s\n", made.warning.c_str());
    if (made.status != 0) return ReportError(made.status, made.error);
    const bool toStdout = WritesToStdout(options);
    // Through a link or /dev/stdout too: the identity is that of the file finally named.
    const FileIdentity output = toStdout ? IdentityOfStream(stdout) : IdentityOfPath(options.outputPath);
    if (SameFile(source, output))
        return ReportError(EXIT_IO, "cannot write " +
                                        (toStdout ? std::string("standard output") : "'" + options.outputPath + "'") +
                                        ": it is the file the text is read from");
    std::string error = toStdout ? WriteToStdout(made.image) : WriteFileAtomically(options.outputPath, made.image);
    if (error.empty() && options.info) error = PrintInfo(made.symbol, toStdout);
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
    const std::string typeError = ResolveType(options, StdoutIsTerminal());
    if (!typeError.empty()) return ReportError(EXIT_USAGE, typeError);
    const std::string colourProblem = DescribeColourProblem(options);
    if (!colourProblem.empty()) std::fprintf(stderr, "zelqr: %s\n", colourProblem.c_str());

    if (!options.batchPath.empty()) return RunBatch(options);
    std::string text;
    FileIdentity source;
    const int status = ReadText(options, text, source);
    return status != 0 ? status : EncodeAndWrite(options, text, source);
}

}  // namespace zel::cli
