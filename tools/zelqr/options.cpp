/*
 * Turns the command line into an Options value or one error message. ParseOptions looks for a help
 * request, then ParseArguments walks the arguments and hands each option to the long or the short
 * parser, which finds it in OptionTable and stores it through ApplyValue or ApplyFlag. The parsers
 * share a Cursor, so that an option can take the next argument as its value. An empty message
 * means success; the first error in an option stops the walk. Checks between options wait until
 * the walk is over, so --strict may come before -v.
 */
#include "options.h"

#include <cstring>
#include <string_view>

namespace zel::cli {

namespace {

enum class OptionId {
    Level,
    Version,
    Strict,
    Mask,
    Type,
    Encoding,
    Output,
    Scale,
    Margin,
    Dark,
    Light,
    Invert,
    KeepNewline,
    Info,
    Help
};

// valueHint decides how an option is parsed as well as what is said about it: nullptr sends it to
// ApplyFlag, anything else sends its value to ApplyValue, and the hint ends the message when that
// value is absent or bad.
struct OptionEntry {
    OptionId id;
    char shortName;  // 0 when there is only the long name
    const char* longName;
    const char* valueHint;  // nullptr for a flag
};

// A new option needs an OptionId, a row here and a case in ApplyValue or ApplyFlag; without the
// case a value is refused and a flag does nothing. The ranges in the hints are only text:
// ApplyValue enforces the real ones, so change both together.
constexpr OptionEntry OptionTable[] = {
    {OptionId::Level, 'l', "level", "L, M, Q or H"},
    {OptionId::Version, 'v', "symbol-version", "0 (the smallest that fits) or 1 to 40"},
    {OptionId::Strict, 0, "strict", nullptr},
    {OptionId::Mask, 'm', "mask", "auto or 0 to 7"},
    {OptionId::Type, 't', "type", "utf8, ascii, png, svg or pbm"},
    {OptionId::Encoding, 'e', "encoding", "auto, sjis or bytes"},
    {OptionId::Output, 'o', "output", "a file name, or - for standard output"},
    {OptionId::Scale, 's', "scale", "pixels per module, 1 to 32"},
    {OptionId::Margin, 0, "margin", "modules of quiet zone, 0 to 32"},
    {OptionId::Dark, 0, "dark", "a colour as #RRGGBB or #RGB"},
    {OptionId::Light, 0, "light", "a colour as #RRGGBB or #RGB"},
    {OptionId::Invert, 'i', "invert", nullptr},
    {OptionId::KeepNewline, 'k', "keep-newline", nullptr},
    {OptionId::Info, 'V', "info", nullptr},
    {OptionId::Help, 'h', "help", nullptr},
};

const OptionEntry* FindShort(char name) {
    for (const OptionEntry& entry : OptionTable)
        if (entry.shortName != 0 && entry.shortName == name) return &entry;
    return nullptr;
}

const OptionEntry* FindLong(std::string_view name) {
    for (const OptionEntry& entry : OptionTable)
        if (name == entry.longName) return &entry;
    return nullptr;
}

std::string Spelling(const OptionEntry& entry) {
    return entry.shortName != 0 ? std::string("-") + entry.shortName : std::string("--") + entry.longName;
}

// Whole decimal numbers only: no sign, no spaces, no trailing letters.
bool ParseNumber(std::string_view text, int low, int high, int& value) {
    // Three digits keep the number at 999 or less, so the sum below cannot overflow. Leading zeros
    // count: 007 gives 7, 0007 is refused.
    if (text.empty() || text.size() > 3) return false;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    if (number < low || number > high) return false;
    // Written only on success, so a refused number leaves the option as it was.
    value = number;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColour(std::string_view text, Colour& colour) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 6) return false;
    int channels[3];
    const std::size_t width = text.size() / 3;
    for (std::size_t i = 0; i < 3; ++i) {
        const int high = HexDigit(text[i * width]);
        const int low = HexDigit(text[i * width + width - 1]);
        if (high < 0 || low < 0) return false;
        // A single digit counts as itself doubled, and x * 16 + x is x * 17: the a in #1af gives
        // 170, as aa would. In #1a2b3c the first channel is 1 * 16 + 10 = 26.
        channels[i] = width == 1 ? high * 17 : high * 16 + low;
    }
    colour = {static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
              static_cast<std::uint8_t>(channels[2])};
    return true;
}

// The level is the letter's place in LMQH, so the order of the letters matters: q becomes Q and
// gives 2.
bool ParseLevel(std::string_view text, int& level) {
    constexpr std::string_view LevelLetters = "LMQH";
    if (text.size() != 1) return false;
    const char upper = text[0] >= 'a' && text[0] <= 'z' ? static_cast<char>(text[0] - 'a' + 'A') : text[0];
    const std::size_t index = LevelLetters.find(upper);
    if (index == std::string_view::npos) return false;
    level = static_cast<int>(index);
    return true;
}

bool ParseFormat(std::string_view text, Format& format) {
    if (text == "utf8" || text == "utf-8" || text == "text") format = Format::Utf8;
    else if (text == "ascii") format = Format::Ascii;
    else if (text == "png") format = Format::Png;
    else if (text == "svg") format = Format::Svg;
    else if (text == "pbm") format = Format::Pbm;
    else return false;
    return true;
}

bool ParseEncoding(std::string_view text, TextEncoding& encoding) {
    if (text == "auto") encoding = TextEncoding::Auto;
    else if (text == "sjis") encoding = TextEncoding::Sjis;
    else if (text == "bytes") encoding = TextEncoding::Bytes;
    else return false;
    return true;
}

// Stores one option's value; false when the value is not one the option takes.
bool ApplyValue(OptionId id, std::string_view value, Options& options) {
    switch (id) {
        case OptionId::Level:
            return ParseLevel(value, options.level);
        case OptionId::Version:
            return ParseNumber(value, 0, 40, options.version);
        case OptionId::Mask:
            if (value != "auto") return ParseNumber(value, 0, 7, options.mask);
            // -1 stands for auto, outside the 0 to 7 that a number can give.
            options.mask = -1;
            return true;
        case OptionId::Type:
            return ParseFormat(value, options.format);
        case OptionId::Encoding:
            return ParseEncoding(value, options.encoding);
        case OptionId::Output:
            options.outputPath = value;
            return !value.empty();
        case OptionId::Scale:
            // Records that the option was there, whatever its value, so a scale equal to the
            // default counts as given too.
            options.scaleGiven = true;
            return ParseNumber(value, 1, SCALE_MAX, options.scale);
        case OptionId::Margin:
            return ParseNumber(value, 0, MARGIN_MAX, options.margin);
        case OptionId::Dark:
            options.colourGiven = true;
            return ParseColour(value, options.dark);
        case OptionId::Light:
            options.colourGiven = true;
            return ParseColour(value, options.light);
        default:
            return false;
    }
}

void ApplyFlag(OptionId id, Options& options) {
    switch (id) {
        case OptionId::Strict:
            options.strict = true;
            break;
        case OptionId::Invert:
            options.invert = true;
            break;
        case OptionId::KeepNewline:
            options.keepNewline = true;
            break;
        case OptionId::Info:
            options.info = true;
            break;
        case OptionId::Help:
            options.help = true;
            break;
        default:
            break;
    }
}

std::string UnknownOption(std::string_view argument) {
    std::string message = "unknown option '" + std::string(argument) + "'";
    if (argument == "--version") message += " (the symbol version is -v N or --symbol-version N)";
    return message;
}

// index is the argument being parsed. TakeValue moves it onto a value taken from the next
// argument, and the loop in ParseArguments then steps past that value.
struct Cursor {
    int argc;
    const char* const* argv;
    int index;
};

// The value attached to the option, or else the next argument.
bool TakeValue(Cursor& cursor, std::string_view attached, bool hasAttached, std::string_view& value) {
    // An attached value counts even when empty: --output= does not reach for the next argument.
    if (hasAttached) {
        value = attached;
        return true;
    }
    if (cursor.index + 1 >= cursor.argc) return false;
    // Taken whatever it looks like, so -o - works, and -o -k names a file -k.
    value = cursor.argv[++cursor.index];
    return true;
}

std::string ApplyOption(const OptionEntry& entry, const std::string& spelled, Cursor& cursor, std::string_view attached,
                        bool hasAttached, Options& options) {
    std::string_view value;
    if (!TakeValue(cursor, attached, hasAttached, value))
        return "option " + spelled + " needs a value: " + entry.valueHint;
    if (!ApplyValue(entry.id, value, options))
        return "bad value '" + std::string(value) + "' for " + spelled + ": give " + entry.valueHint;
    return {};
}

// --name, --name=value or --name value.
std::string ParseLongOption(Cursor& cursor, Options& options) {
    const std::string_view argument = cursor.argv[cursor.index];
    const std::size_t equals = argument.find('=');
    // The argument starts with --, so an = is at 2 or later and equals - 2 cannot wrap. In
    // --mask=4 it is at 6: the name is the 4 characters from 2, and the value starts at 7.
    const std::string_view name = argument.substr(2, equals == std::string_view::npos ? equals : equals - 2);
    const OptionEntry* entry = FindLong(name);
    if (entry == nullptr) return UnknownOption(argument.substr(0, equals));
    const std::string spelled = "--" + std::string(name);
    const bool hasAttached = equals != std::string_view::npos;
    if (entry->valueHint == nullptr) {
        if (hasAttached) return "option " + spelled + " takes no value";
        ApplyFlag(entry->id, options);
        return {};
    }
    return ApplyOption(*entry, spelled, cursor, hasAttached ? argument.substr(equals + 1) : "", hasAttached, options);
}

// -x, a cluster of flags such as -Vk, and -xVALUE or -x VALUE for an option with a value.
std::string ParseShortOptions(Cursor& cursor, Options& options) {
    const std::string_view argument = cursor.argv[cursor.index];
    for (std::size_t at = 1; at < argument.size(); ++at) {
        const OptionEntry* entry = FindShort(argument[at]);
        if (entry == nullptr) return UnknownOption(std::string("-") + argument[at]);
        if (entry->valueHint == nullptr) {
            ApplyFlag(entry->id, options);
            continue;
        }
        // An option with a value ends the cluster: -Vkm3 sets the flags V and k and gives m the 3.
        // With nothing left, as in -Vkm, the value is the next argument. An = is not cut off here,
        // so -m=3 is refused.
        const std::string_view rest = argument.substr(at + 1);
        return ApplyOption(*entry, Spelling(*entry), cursor, rest, !rest.empty(), options);
    }
    return {};
}

std::string ParseArguments(int argc, const char* const* argv, Options& options) {
    Cursor cursor{argc, argv, 1};
    int texts = 0;
    bool optionsEnded = false;
    for (; cursor.index < argc; ++cursor.index) {
        // A lone - and an empty argument count as the text, and after -- so does every argument; a
        // text such as -5 needs the -- before it.
        const char* argument = argv[cursor.index];
        if (!optionsEnded && std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (!optionsEnded && argument[0] == '-' && argument[1] != '\0') {
            std::string error =
                argument[1] == '-' ? ParseLongOption(cursor, options) : ParseShortOptions(cursor, options);
            if (!error.empty()) return error;
        } else {
            ++texts;
            // A lone - leaves textGiven false, for text from standard input; after -- it is the
            // text itself.
            options.textGiven = std::strcmp(argument, "-") != 0 || optionsEnded;
            options.text = argument;
        }
    }
    if (texts > 1) return "give the text as one argument (quote it if it has spaces); got " + std::to_string(texts);
    return {};
}

// A request for help is answered whatever else the command line holds.
bool AsksForHelp(int argc, const char* const* argv) {
    // Compares whole arguments, so the h in a cluster such as -Vh is left to ParseArguments. The
    // search stops at --, after which -h is text.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return true;
    return false;
}

}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
    ParseResult result;
    result.options.help = AsksForHelp(argc, argv);
    if (result.options.help) return result;
    result.error = ParseArguments(argc, argv, result.options);
    const Options& options = result.options;
    // help is tested again for a cluster such as -Vh, which only ParseArguments sees; the checks
    // below are then skipped. An error met during the walk is reported even so.
    if (!result.error.empty() || options.help) return result;
    if (options.strict && options.version == 0)
        result.error = "--strict needs a version from 1 to 40 (-v N): without one the smallest version is used";
    else if (options.keepNewline && options.textGiven)
        result.error = "--keep-newline applies only to text read from standard input";
    return result;
}

}  // namespace zel::cli
