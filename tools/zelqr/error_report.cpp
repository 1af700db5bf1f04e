/*
 * Holds the usage text and prints the tool's error messages. ReportError writes to standard error,
 * so a message does not mix with a symbol on standard output, and it hands the exit status back to
 * the caller.
 */
#include "error_report.h"

#include <cstdio>

namespace zel::cli {

namespace {

// A raw string: line breaks and quotes stand as they are printed, and the text begins right after
// the opening bracket so that no blank line comes first. A closing bracket directly followed by a
// double quote would end it early. Defaults, ranges and exit statuses are plain words here, so a
// change to an option has to be made in this text too.
constexpr const char* HELP_TEXT = R"(Usage: zelqr [OPTION]... [TEXT]
Encode TEXT as a QR Code symbol. With no TEXT, or with -, read the text from standard
input and drop one final line break.

Symbol:
  -l, --level L|M|Q|H        error correction level (default M)
  -v, --symbol-version N     version 1 to 40, or 0 for the smallest that fits (default 0);
                             a text too long for N grows to the version it needs
      --strict               fail instead of growing past the version given with -v
  -m, --mask auto|0..7       mask pattern (default auto: lowest penalty)

Output:
  -o, --output FILE          write to FILE (replaced as a whole, never left half written);
                             - or no -o writes to standard output
  -t, --type TYPE            utf8 (half blocks, the default on standard output), ascii,
                             png, svg or pbm; without -t, taken from FILE's extension
                             (.png, .svg, .pbm, .txt)
      --margin N             quiet zone in modules, 0 to 32 (default 4)
  -s, --scale N              pixels per module for png, svg and pbm, 1 to 32 (default 8)
      --dark COLOUR          colour of dark modules for png and svg (default #000000)
      --light COLOUR         colour of light modules for png and svg (default #ffffff)
  -i, --invert               text output: draw the dark modules instead of the light
                             ones (for a terminal with a light background)
  -k, --keep-newline         keep the final line break of standard input in the text
  -e, --encoding auto|sjis|bytes
                             how the text is taken (default auto): auto turns UTF-8 text
                             beyond ASCII into Shift JIS when every character has a form
                             there that readers show as typed, so that Japanese becomes
                             Kanji segments; otherwise it goes as UTF-8, with a warning
                             when readers may take its bytes for Kanji; other text, such
                             as Shift JIS, goes as it is. sjis: the text is Shift JIS
                             already; bytes: take the bytes as they are, no warning
  -V, --info                 print the version, level, mask and size of the symbol made
                             (on standard error when the symbol goes to standard output)
  -h, --help                 show this help

Exit status: 0 done, 1 the text cannot be encoded as asked, 2 bad command line,
3 standard input or the output file cannot be used.

Examples:
  zelqr "Hello, world!"
  zelqr -l H -o hello.png "Hello, world!"
  printf '%s' "$URL" | zelqr -t svg -o link.svg
)";

}  // namespace

// Returning the status unchanged lets a caller report and leave in one statement, as in `return
// ReportError(EXIT_IO, error)`. The message comes without a prefix or a final line break, as both
// are added here.
int ReportError(int status, const std::string& message) {
    // The message goes in as an argument, not as the format, so a percent sign in a file name is
    // printed as it is.
    std::fprintf(stderr, "zelqr: %s\n", message.c_str());
    // The pointer to the help is for command line errors; it would not help with a text that is
    // too long or a file that cannot be written.
    if (status == EXIT_USAGE) std::fputs("Try 'zelqr --help' for more information.\n", stderr);
    return status;
}

// fputs leaves the '%s' in the last example untouched, where printf would take it for a
// conversion.
void PrintHelp() { std::fputs(HELP_TEXT, stdout); }

}  // namespace zel::cli
