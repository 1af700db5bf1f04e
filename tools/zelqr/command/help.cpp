#include "command/help.h"

#include <cstdio>

namespace zel::cli {

namespace {

// The manual page is made from this text and the version line by help2man, so it is the one
// description of the options.
constexpr const char* HELP_TEXT = R"(Usage: zelqr [OPTION]... [TEXT]
  or:  zelqr [OPTION]... --batch FILE -o PATTERN
Encode TEXT as a QR Code symbol and draw it in the terminal or save it as PNG,
SVG or PBM. With no TEXT, or with -, read the text from standard input and drop
one final line break.

Symbol:
  -l, --level=L|M|Q|H        error correction level (default M)
  -v, --symversion=N         version 1 to 40, or 0 for the smallest that fits
                             (default 0); a text too long for N grows to the
                             version it needs
      --strict-version       fail instead of growing past the version given
                             with -v
      --mask=auto|0..7       mask pattern (default auto: lowest penalty)

Text:
  -r, --read-from=FILE       read the text from FILE, dropping one final line
                             break
  -e, --encoding=auto|sjis|bytes
                             how the text is taken (default auto): auto turns
                             UTF-8 text beyond ASCII into Shift JIS when every
                             character has a form there that readers show as
                             typed, so that Japanese becomes Kanji segments;
                             otherwise it goes as UTF-8, with a warning when
                             readers may take its bytes for Kanji; other text,
                             such as Shift JIS, goes as it is. sjis: the text
                             is Shift JIS already; bytes: take the bytes as
                             they are, no warning
  -k, --kanji                the same as --encoding=sjis
      --keep-newline         keep the final line break of standard input or of
                             -r FILE
      --batch=FILE           one symbol per line of FILE (- for standard
                             input), each written to the file that -o PATTERN
                             names for its line number: %d, or %05d for five
                             digits with leading zeros (labels/%05d.png); a
                             line that cannot be encoded gets an error line and
                             the others are still written

Output:
  -o, --output=FILE          write to FILE (replaced as a whole, never left
                             half written); - or no -o writes to standard
                             output
  -t, --type=TYPE            utf8 (half blocks, the default on standard
                             output), ascii (## for a dark module), png, svg or
                             pbm; without -t, taken from FILE's extension
                             (.png, .svg, .pbm, .txt). Types are also taken in
                             capitals, and as UTF8i and ASCIIi, which draw the
                             other modules. On a dark terminal use utf8 or
                             ASCIIi, on a light one UTF8i or ascii
  -m, --margin=N             quiet zone in modules, 0 to 32 (default 4)
  -s, --size=N               pixels per module for png, svg and pbm, 1 to 32
                             (default 8)
      --foreground=RRGGBB[AA]
                             colour of the dark modules in png and svg
                             (default 000000); AA is the opacity, 00 clear to
                             ff opaque
      --background=RRGGBB[AA]
                             colour of the light modules in png and svg
                             (default ffffff)
  -i, --invert               text output: draw the dark modules instead of the
                             light ones (for a terminal with a light
                             background)
      --info                 print the version, level, mask and size of the
                             symbol made (on standard error when the symbol
                             goes to standard output)

  -h, --help                 show this help and exit
  -V, --version              show the version of zelqr and exit

Values are taken in any case (-l h, -t PNG). Colours may start with #, and RGB
is short for RRGGBB. The older spellings --symbol-version, --strict, --scale,
--dark and --light still work.

Exit status:
  0  the symbol was written (with --batch: every symbol)
  1  the text cannot be encoded as asked (with --batch: some line could not)
  2  the command line is wrong
  3  the input or the output file cannot be used

)";

}  // namespace

void PrintHelp() { std::fputs(HELP_TEXT, stdout); }

void PrintVersion() { std::fputs("zelqr " ZELQR_VERSION "\n", stdout); }

}  // namespace zel::cli
