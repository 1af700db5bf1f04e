#include "command/options.h"

#include <cstring>
#include <string_view>

#include "command/ascii_case.h"

namespace zel::cli {

namespace {

enum class OptionId {
    Level,
    Version,
    Strict,
    Mask,
    Type,
    Encoding,
    Kanji,
    Output,
    ReadFrom,
    Batch,
    Size,
    Margin,
    Foreground,
    Background,
    Invert,
    KeepNewline,
    Info,
    ProgramVersion,
    Help
};

struct OptionEntry {
    OptionId id;
    char shortName;         // 0 when there is only the long name
    const char* longName;   // the name qrencode users know, where it has one
    const char* aliasName;  // an older spelling that still works, or nullptr
    const char* valueHint;  // nullptr for a flag
};

// The letters and long names follow qrencode wherever it has the same option.
constexpr OptionEntry OptionTable[] = {
    {OptionId::Level, 'l', "level", nullptr, "L, M, Q or H"},
    {OptionId::Version, 'v', "symversion", "symbol-version", "0 (the smallest that fits) or 1 to 40"},
    {OptionId::Strict, 0, "strict-version", "strict", nullptr},
    {OptionId::Mask, 0, "mask", nullptr, "auto or 0 to 7"},
    {OptionId::Type, 't', "type", nullptr, "{type names}"},
    {OptionId::Encoding, 'e', "encoding", nullptr, "auto, sjis or bytes"},
    {OptionId::Kanji, 'k', "kanji", nullptr, nullptr},
    {OptionId::Output, 'o', "output", nullptr, "a file name, or - for standard output"},
    {OptionId::ReadFrom, 'r', "read-from", nullptr, "a file name"},
    {OptionId::Batch, 0, "batch", nullptr, "a file of lines, or - for standard input"},
    {OptionId::Size, 's', "size", "scale", "pixels per module, 1 to 32"},
    {OptionId::Margin, 'm', "margin", nullptr, "modules of quiet zone, 0 to 32"},
    {OptionId::Foreground, 0, "foreground", "dark", "a colour as RRGGBB, RRGGBBAA or RGB, with or without #"},
    {OptionId::Background, 0, "background", "light", "a colour as RRGGBB, RRGGBBAA or RGB, with or without #"},
    {OptionId::Invert, 'i', "invert", nullptr, nullptr},
    {OptionId::KeepNewline, 0, "keep-newline", nullptr, nullptr},
    {OptionId::Info, 0, "info", nullptr, nullptr},
    {OptionId::ProgramVersion, 'V', "version", nullptr, nullptr},
    {OptionId::Help, 'h', "help", nullptr, nullptr},
};

// qrencode options that have no counterpart here, with the reason.
struct MissingOption {
    const char* shortSpelling;
    const char* longSpelling;
    const char* reason;
};
constexpr MissingOption MissingOptions[] = {
    {"-8", "--8bit", "zelqr always chooses its own segments, bytes where they are shortest"},
    {"-M", "--micro", "zelqr makes QR Code symbols, not Micro QR"},
    {"-S", "--structured", "zelqr makes one symbol per text; --batch makes one per line"},
};

const OptionEntry* FindShort(char name) {
    for (const OptionEntry& entry : OptionTable)
        if (entry.shortName != 0 && entry.shortName == name) return &entry;
    return nullptr;
}

const OptionEntry* FindLong(std::string_view name) {
    for (const OptionEntry& entry : OptionTable)
        if (name == entry.longName || (entry.aliasName != nullptr && name == entry.aliasName)) return &entry;
    return nullptr;
}

std::string Spelling(const OptionEntry& entry) {
    return entry.shortName != 0 ? std::string("-") + entry.shortName : std::string("--") + entry.longName;
}

// Whole decimal numbers only: no sign, no spaces, no trailing letters.
bool ParseNumber(std::string_view text, int low, int high, int& value) {
    if (text.empty() || text.size() > 3) return false;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    if (number < low || number > high) return false;
    value = number;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// RRGGBB, RRGGBBAA or the short RGB, each channel two hexadecimal digits (one, doubled, in RGB).
bool ParseColour(std::string_view text, Colour& colour) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 6 && text.size() != 8) return false;
    const std::size_t width = text.size() == 3 ? 1 : 2;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * width < text.size(); ++i) {
        const int high = HexDigit(text[i * width]);
        const int low = HexDigit(text[i * width + width - 1]);
        if (high < 0 || low < 0) return false;
        channels[i] = static_cast<std::uint8_t>(width == 1 ? high * 17 : high * 16 + low);
    }
    colour = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool ParseLevel(std::string_view text, int& level) {
    constexpr std::string_view LevelLetters = "lmqh";
    const std::size_t index = text.size() == 1 ? LevelLetters.find(LowerCase(text)[0]) : std::string_view::npos;
    if (index == std::string_view::npos) return false;
    level = static_cast<int>(index);
    return true;
}

bool ParseType(std::string_view text, Options& options) {
    bool inverted = false;
    const OutputType* type = FindOutputType(text, inverted);
    if (type == nullptr) return false;
    options.type = type;
    if (inverted) options.invert = true;
    return true;
}

bool ParseEncoding(std::string_view text, TextEncoding& encoding) {
    const std::string name = LowerCase(text);
    if (name == "auto") encoding = TextEncoding::Auto;
    else if (name == "sjis") encoding = TextEncoding::Sjis;
    else if (name == "bytes") encoding = TextEncoding::Bytes;
    else return false;
    return true;
}

bool ParseMask(std::string_view text, int& mask) {
    if (LowerCase(text) != "auto") return ParseNumber(text, 0, 7, mask);
    mask = -1;
    return true;
}

bool ParseFileName(std::string_view text, std::string& path) {
    path = text;
    return !text.empty();
}

// Stores one option's value; false when the value is not one the option takes.
bool ApplyValue(OptionId id, std::string_view value, Options& options) {
    switch (id) {
        case OptionId::Level:
            return ParseLevel(value, options.level);
        case OptionId::Version:
            return ParseNumber(value, 0, 40, options.version);
        case OptionId::Mask:
            return ParseMask(value, options.mask);
        case OptionId::Type:
            return ParseType(value, options);
        case OptionId::Encoding:
            return ParseEncoding(value, options.encoding);
        case OptionId::Output:
            return ParseFileName(value, options.outputPath);
        case OptionId::ReadFrom:
            return ParseFileName(value, options.inputPath);
        case OptionId::Batch:
            return ParseFileName(value, options.batchPath);
        case OptionId::Size:
            options.sizeGiven = true;
            return ParseNumber(value, 1, SIZE_LIMIT, options.size);
        case OptionId::Margin:
            return ParseNumber(value, 0, MARGIN_LIMIT, options.margin);
        case OptionId::Foreground:
            options.colourGiven = true;
            return ParseColour(value, options.foreground);
        case OptionId::Background:
            options.colourGiven = true;
            return ParseColour(value, options.background);
        default:
            return false;
    }
}

void ApplyFlag(OptionId id, Options& options) {
    switch (id) {
        case OptionId::Strict:
            options.strict = true;
            break;
        case OptionId::Kanji:
            options.encoding = TextEncoding::Sjis;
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
        case OptionId::ProgramVersion:
            options.printVersion = true;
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
    for (const MissingOption& missing : MissingOptions)
        if (argument == missing.shortSpelling || argument == missing.longSpelling)
            message += std::string(": ") + missing.reason;
    return message;
}

struct Cursor {
    int argc;
    const char* const* argv;
    int index;
};

// The value attached to the option, or else the next argument.
bool TakeValue(Cursor& cursor, std::string_view attached, bool hasAttached, std::string_view& value) {
    if (hasAttached) {
        value = attached;
        return true;
    }
    if (cursor.index + 1 >= cursor.argc) return false;
    value = cursor.argv[++cursor.index];
    return true;
}

std::string ApplyOption(const OptionEntry& entry, const std::string& spelled, Cursor& cursor, std::string_view attached,
                        bool hasAttached, Options& options) {
    std::string_view value;
    if (!TakeValue(cursor, attached, hasAttached, value))
        return "option " + spelled + " needs a value: " + ExpandTypeLists(entry.valueHint);
    if (!ApplyValue(entry.id, value, options))
        return "bad value '" + std::string(value) + "' for " + spelled + ": give " + ExpandTypeLists(entry.valueHint);
    return {};
}

// --name, --name=value or --name value.
std::string ParseLongOption(Cursor& cursor, Options& options) {
    const std::string_view argument = cursor.argv[cursor.index];
    const std::size_t equals = argument.find('=');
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
        const char* argument = argv[cursor.index];
        if (!optionsEnded && std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (!optionsEnded && argument[0] == '-' && argument[1] != '\0') {
            std::string error =
                argument[1] == '-' ? ParseLongOption(cursor, options) : ParseShortOptions(cursor, options);
            if (!error.empty()) return error;
        } else {
            ++texts;
            options.textGiven = std::strcmp(argument, "-") != 0 || optionsEnded;
            options.text = argument;
        }
    }
    if (texts > 1) return "give the text as one argument (quote it if it has spaces); got " + std::to_string(texts);
    return {};
}

// Options that each make sense but not together.
std::string CheckCombination(const Options& options) {
    if (options.printVersion) return {};
    if (options.strict && options.version == 0)
        return "--strict-version needs a version from 1 to 40 (-v N): without one the smallest version is used";
    if (!options.batchPath.empty() && (options.textGiven || !options.inputPath.empty()))
        return "--batch takes its texts from its file, one per line: give no TEXT and no -r";
    if (!options.inputPath.empty() && options.textGiven)
        return "give the text as an argument or with -r FILE, not both";
    if (options.keepNewline && (options.textGiven || !options.batchPath.empty()))
        return "--keep-newline applies only to text read from standard input or with -r";
    return {};
}

// A request for help is answered whatever else the command line holds.
bool AsksForHelp(int argc, const char* const* argv) {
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
    if (!result.error.empty() || options.help) return result;
    result.error = CheckCombination(options);
    return result;
}

}  // namespace zel::cli
