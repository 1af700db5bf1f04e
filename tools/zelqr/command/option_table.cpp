/*
 * Turns option values into fields of Options and holds the table of options that the parser and
 * --help go by. Each reader has the signature of OptionRow::read, so the parser can call it
 * through the row without knowing which field or kind of value is behind it. A reader answers
 * false for a value the option does not take, and the row's valueHint then words the message.
 * ParseNumber and ParseColour do the work for the number and colour options and leave the field
 * alone on a refusal. A second, small table explains qrencode options that have no row here.
 */
#include "command/option_table.h"

#include <cstdint>
#include <string>

#include "command/ascii_case.h"

namespace zel::cli {

namespace {

// Whole decimal numbers only: no sign, no spaces, no trailing letters.
bool ParseNumber(std::string_view text, int low, int high, int& value) {
    // Nine digits reach 999999999, below the 2147483647 of a 32-bit int, so the loop cannot
    // overflow. Leading zeros count as digits: 007 is read as 7, but the ten characters of
    // 0000000007 are refused. Empty text is refused here, since the loop would pass it as 0.
    if (text.empty() || text.size() > 9) return false;  // so that the number fits an int
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    // Both bounds are included, so -v takes 0 and 40 but not 41. The field is written only after
    // this test, and a refused number leaves it as it was.
    if (number < low || number > high) return false;
    value = number;
    return true;
}

// Gives 0 to 15 for a digit, its letters in either case, and -1 for another character; ParseColour
// tests for the negative sign.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// RRGGBB, RRGGBBAA or the short RGB, each channel two hexadecimal digits (one, doubled, in RGB).
bool ParseColour(std::string_view text, Colour& colour) {
    // Takes off one # at most: ##fff becomes #fff, whose four characters fail the length test.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Must come before the loop: with these lengths the digits divide evenly into three or four
    // channels, so neither `channels` nor `text` is indexed past its end.
    if (text.size() != 3 && text.size() != 6 && text.size() != 8) return false;
    const std::size_t width = text.size() == 3 ? 1 : 2;
    // The opacity starts at 255, so a colour without AA is opaque; the loop overwrites it only for
    // eight digits, where i reaches 3.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * width < text.size(); ++i) {
        const int high = HexDigit(text[i * width]);
        // In the short form width is 1 and this index is i again, so high and low are the same
        // digit; in the long form it is the digit after high.
        const int low = HexDigit(text[i * width + width - 1]);
        if (high < 0 || low < 0) return false;
        // Multiplying by 17 doubles a digit, as d * 17 is d * 16 + d: a gives 170, the same as aa.
        // In the long form 1a gives 1 * 16 + 10, or 26.
        channels[i] = static_cast<std::uint8_t>(width == 1 ? high * 17 : high * 16 + low);
    }
    colour = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// The field and its bounds are template arguments, so each use in the table is a plain function
// that OptionRow::read can point to. ReadNumber<&Options::jobs, 1, 1024>, for one, puts "8" into
// options.jobs and refuses "0".
template <int Options::*field, int low, int high>
bool ReadNumber(std::string_view text, Options& options) {
    return ParseNumber(text, low, high, options.*field);
}

template <Colour Options::*field>
bool ReadColour(std::string_view text, Options& options) {
    return ParseColour(text, options.*field);
}

template <std::string Options::*field>
bool ReadFileName(std::string_view text, Options& options) {
    // Assigned before the test, so a refused empty name has already replaced an earlier one; the
    // parser stops at that error. Empty is refused because CheckCombination takes an empty
    // inputPath or batchPath to mean that the option was not given.
    options.*field = text;
    return !text.empty();
}

// Stores the position of the letter, so the order of LevelLetters matters: L is 0, M 1, Q 2 and H
// 3.
bool ReadLevel(std::string_view text, Options& options) {
    constexpr std::string_view LevelLetters = "lmqh";
    // The length is tested first, so that [0] has a character to read; a wrong length and an
    // unknown letter both end as npos.
    const std::size_t index = text.size() == 1 ? LevelLetters.find(LowerCase(text)[0]) : std::string_view::npos;
    if (index == std::string_view::npos) return false;
    options.level = static_cast<int>(index);
    return true;
}

// -1 stands for the automatic choice and cannot be typed as a number: ParseNumber takes no sign,
// so "-1" is refused and only "auto", in capitals or not, gives it.
bool ReadMask(std::string_view text, Options& options) {
    if (LowerCase(text) != "auto") return ParseNumber(text, 0, 7, options.mask);
    options.mask = -1;
    return true;
}

// Options keeps the pointer that FindOutputType returns, so the type it points to has to outlive
// the options.
bool ReadType(std::string_view text, Options& options) {
    bool inverted = false;
    const OutputType* type = FindOutputType(text, inverted);
    if (type == nullptr) return false;
    options.type = type;
    // Only switches invert on, so an --invert given before -t stays in force whichever type is
    // named.
    if (inverted) options.invert = true;
    return true;
}

// A plain --explain arrives here as its impliedValue "text", and --explain=json as "json"; either
// way the field is no longer None, which is how CheckCombination knows that an explanation was
// asked for.
bool ReadExplainForm(std::string_view text, Options& options) {
    const std::string name = LowerCase(text);
    if (name == "text") options.explain = ExplainForm::Text;
    else if (name == "json") options.explain = ExplainForm::Json;
    else return false;
    return true;
}

// --verbose, qrencode's, is --info on standard error, where qrencode prints it, so that a
// script's 2>>log keeps it; --info is set too, for everything that prints that line.
bool ReadVerbose(std::string_view, Options& options) {
    options.info = true;
    options.verbose = true;
    return true;
}

// -i and -c, flags that hand this their implied value.
bool ReadCase(std::string_view text, Options& options) {
    // Both flags write the same field, so the last on the command line wins: -i -c ends with
    // false, -c -i with true.
    options.ignoreCase = text == "ignore";
    return true;
}

// Also the reader of -k and -8, which pass "sjis" and "bytes" as implied values. The three options
// share one field, so -k -e auto ends as Auto.
bool ReadEncoding(std::string_view text, Options& options) {
    const std::string name = LowerCase(text);
    if (name == "auto") options.encoding = TextEncoding::Auto;
    else if (name == "sjis") options.encoding = TextEncoding::Sjis;
    else if (name == "bytes") options.encoding = TextEncoding::Bytes;
    else return false;
    return true;
}

// Both colour rows show this in their error messages, so it has to list the forms that ParseColour
// accepts.
constexpr const char* COLOUR_HINT = "a colour as RRGGBB, RRGGBBAA or RGB, with or without #";

// The letters and long names follow qrencode wherever it has the same option.
constexpr OptionRow OPTION_ROWS[] = {
    {.shortName = 'l',
     .longName = "level",
     .read = ReadLevel,
     .valueHint = "L, M, Q or H",
     .section = "Symbol",
     .helpValue = "L|M|Q|H",
     .help = "error correction level (default L)"},
    {.shortName = 'v',
     .longName = "symversion",
     .aliasName = "symbol-version",
     .read = ReadNumber<&Options::version, 0, 40>,
     .valueHint = "0 (the smallest that fits) or 1 to 40",
     .section = "Symbol",
     .helpValue = "N",
     .help = "version 1 to 40, or 0 for the smallest that fits (default 0); a text too long for N grows to the "
             "version it needs"},
    {.longName = "strict-version",
     .aliasName = "strict",
     .given = &Options::strict,
     .section = "Symbol",
     .help = "fail instead of growing past the version given with -v"},
    {.longName = "mask",
     .read = ReadMask,
     .valueHint = "auto or 0 to 7",
     .section = "Symbol",
     .helpValue = "auto|0..7",
     .help = "mask pattern (default auto: lowest penalty)"},
    {.shortName = 'r',
     .longName = "read-from",
     .read = ReadFileName<&Options::inputPath>,
     .valueHint = "a file name",
     .section = "Text",
     .helpValue = "FILE",
     .help = "read the text from FILE, dropping one final line break (with -8, keeping it)"},
    {.shortName = 'e',
     .longName = "encoding",
     .read = ReadEncoding,
     .valueHint = "auto, sjis or bytes",
     .section = "Text",
     .helpValue = "auto|sjis|bytes",
     .help = "how the text is taken (default auto): auto sends each text the way that reads as typed, UTF-8 "
             "that Shift JIS holds whole as Shift JIS (Japanese, in Kanji segments), other text as it is; sjis: the "
             "text is Shift JIS already; bytes: the same as -8"},
    {.shortName = 'k',
     .longName = "kanji",
     .read = ReadEncoding,
     .impliedValue = "sjis",
     .section = "Text",
     .help = "the same as --encoding=sjis"},
    {.shortName = '8',
     .longName = "8bit",
     .read = ReadEncoding,
     .impliedValue = "bytes",
     .section = "Text",
     .help = "take the bytes as they are, as qrencode's -8 does: no Kanji segments, and from standard input or -r "
             "FILE every byte, NUL bytes and the final line break included, so that readers return the same bytes"},
    {.longName = "eci",
     .given = &Options::eci,
     .section = "Text",
     .help = "put the ECI designator of UTF-8 (12 bits) before UTF-8 text, which then goes as it is, never as Shift "
             "JIS: ZBar, and the scanners built on it, show accented letters, Greek and the euro sign of UTF-8 text "
             "as other characters without it; zxing-cpp shows UTF-8 text as typed either way"},
    {.shortName = 'i',
     .longName = "ignorecase",
     .read = ReadCase,
     .impliedValue = "ignore",
     .section = "Text",
     .help = "upper-case the letters a to z, as qrencode does, so that more of the text fits alphanumeric "
             "segments; only the Kanji characters of Shift JIS text and bytes other than a to z stay as they are"},
    {.shortName = 'c',
     .longName = "casesensitive",
     .read = ReadCase,
     .impliedValue = "sensitive",
     .section = "Text",
     .help = "keep the letters as they are (the default; undoes -i)"},
    {.longName = "keep-newline",
     .given = &Options::keepNewline,
     .section = "Text",
     .help = "keep the final line break of standard input or of -r FILE"},
    {.longName = "batch",
     .read = ReadFileName<&Options::batchPath>,
     .valueHint = "a file of lines, or - for standard input",
     .section = "Text",
     .helpValue = "FILE",
     .help = "one symbol per line of FILE (- for standard input), each written to the file that -o PATTERN names for "
             "its line number: %d, or %05d for five digits with leading zeros (labels/%05d.png); or with %s, for the "
             "NAME of a line NAME<TAB>TEXT (labels/%s.png). The pattern's folders are made as needed. A line that "
             "cannot be encoded or written gets an error line and the others are still written, unless the cause "
             "would fail them all (a folder that cannot be made, a full disk, a read-only file system); an empty last "
             "line is none"},
    {.shortName = 'j',
     .longName = "jobs",
     .read = ReadNumber<&Options::jobs, 1, 1024>,
     .valueHint = "a number of processes from 1 to 1024",
     .section = "Text",
     .helpValue = "N",
     .help = "with --batch FILE, spread the lines over N worker processes, one for each core to use (default 1)"},
    {.shortName = 'o',
     .longName = "output",
     .read = ReadFileName<&Options::outputPath>,
     .valueHint = "a file name, or - for standard output",
     .section = "Output",
     .helpValue = "FILE",
     .help = "write to FILE (replaced as a whole, never left half written), or with - to standard output, in the "
             "type of FILE's extension or -t, PNG when neither names one, as qrencode writes (with a warning for an "
             "extension such as .jpg); without -o the symbol is drawn on standard output"},
    {.shortName = 't',
     .longName = "type",
     .given = &Options::typeGiven,
     .read = ReadType,
     .valueHint = "{type names}",
     .section = "Output",
     .helpValue = "TYPE",
     .help = "{described types}; without -t, taken from FILE's extension ({extensions}). Types are also taken in "
             "capitals, and as {inverted names}, which draw the other modules. On a dark terminal use utf8 or "
             "ASCIIi, on a light one UTF8i or ascii, on either ansiutf8"},
    {.shortName = 'm',
     .longName = "margin",
     .read = ReadNumber<&Options::margin, 0, MODULES_ACROSS_LIMIT>,
     .valueHint = "modules of quiet zone, 0 to 1000 (a drawing is at most 1000 modules across)",
     .section = "Output",
     .helpValue = "N",
     .help = "quiet zone in modules (default 4); the drawing may be up to 1000 modules across"},
    {.shortName = 's',
     .longName = "size",
     .aliasName = "scale",
     .given = &Options::sizeGiven,
     .read = ReadNumber<&Options::size, 1, PIXELS_ACROSS_LIMIT>,
     .valueHint = "pixels per module, 1 to 10000 (a picture is at most 10000 pixels across)",
     .section = "Output",
     .helpValue = "N",
     .help = "pixels per module for {sized types} (default 3); the picture may be up to 10000 pixels across"},
    {.shortName = 'd',
     .longName = "dpi",
     .given = &Options::dpiGiven,
     .read = ReadNumber<&Options::dpi, 0, 99999>,
     .valueHint = "dots per inch, 0 to 99999",
     .section = "Output",
     .helpValue = "N",
     .help = "dots per inch for printing (default 72), which {resolution types} record: PNG in a pHYs chunk, SVG "
             "in its width and height in centimetres; 0 records none: PNG without pHYs, SVG sized in pixels"},
    {.longName = "foreground",
     .aliasName = "dark",
     .given = &Options::colourGiven,
     .read = ReadColour<&Options::foreground>,
     .valueHint = COLOUR_HINT,
     .section = "Output",
     .helpValue = "RRGGBB[AA]",
     .help = "colour of the dark modules in {coloured types} (default~000000); AA is the opacity, 00 clear to ff "
             "opaque"},
    {.longName = "background",
     .aliasName = "light",
     .given = &Options::colourGiven,
     .read = ReadColour<&Options::background>,
     .valueHint = COLOUR_HINT,
     .section = "Output",
     .helpValue = "RRGGBB[AA]",
     .help = "colour of the light modules in {coloured types} (default ffffff)"},
    {.longName = "invert",
     .given = &Options::invert,
     .section = "Output",
     .help = "{inverted types}: draw the dark modules instead of the light ones (for a terminal with a light "
             "background); -i is qrencode's --ignorecase"},
    {.longName = "inline",
     .given = &Options::svgInline,
     .section = "Output",
     .help = "SVG without the XML declaration, to go inside an HTML page"},
    {.longName = "svg-path", .section = "Output", .help = "taken for qrencode's sake: zelqr's SVG is always one path"},
    {.longName = "rle",
     .section = "Output",
     .help = "taken for qrencode's sake: zelqr's SVG path always joins each row's run of dark modules"},
    {.longName = "info",
     .given = &Options::info,
     .section = "Output",
     .help = "print the version, level, mask and size of the symbol made (on standard error when the symbol goes "
             "to standard output)"},
    {.longName = "explain",
     .read = ReadExplainForm,
     .impliedValue = "text",
     .valueOptional = true,
     .valueHint = "text or json",
     .section = "Output",
     .helpValue = "json",
     .help = "print what the library makes of the text: whether a symbol is made and why not, its segments, the "
             "version search step by step, what more fits in the version, every block's data and error correction "
             "codewords, the format and version words, and the penalty points of each mask by rule; =json (after =, "
             "not a space) gives the same as one JSON object. Without -o only that is printed; with -o FILE the "
             "symbol is written too (with -o - the explanation goes to standard error)"},
    {.longName = "verbose",
     .read = ReadVerbose,
     .section = "Output",
     .help = "print what --info prints on standard error, as qrencode does, and a note for each option that changes "
             "nothing in the chosen type (such as -s in text)"},
    {.shortName = 'h', .longName = "help", .given = &Options::help, .section = "", .help = "show this help and exit"},
    {.shortName = 'V',
     .longName = "version",
     .given = &Options::printVersion,
     .section = "",
     .help = "show the version of zelqr and exit"},
};

// qrencode options that have no counterpart here, with the reason.
struct MissingOption {
    // Both spellings carry their dashes and must not be null: MissingOptionReason compares them
    // whole with the option as typed.
    const char* shortSpelling;
    const char* longSpelling;
    // Goes after "unknown option '-M': " in the message, so it is worded to follow a colon.
    const char* reason;
};
constexpr MissingOption MissingOptions[] = {
    {"-M", "--micro", "zelqr makes QR Code symbols, not Micro QR"},
    {"-S", "--structured", "zelqr makes one symbol per text; --batch makes one per line"},
};

}  // namespace

// The rows live as long as the program, so the parser can hold pointers to them. Its lookups take
// the first match, so a new row needs a letter and names that no other row uses.
std::span<const OptionRow> OptionRows() { return OPTION_ROWS; }

// Needs the exact spelling, capitals included: -M has a reason, while -m is an option of its own.
// The parser asks only after its search of the rows has failed, and on nullptr it prints the hint
// about a text that starts with - instead.
const char* MissingOptionReason(std::string_view spelling) {
    for (const MissingOption& missing : MissingOptions)
        if (spelling == missing.shortSpelling || spelling == missing.longSpelling) return missing.reason;
    return nullptr;
}

}  // namespace zel::cli
