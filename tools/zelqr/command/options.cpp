/*
 * Turns the command line into Options or a single error message, guided by the rows of the option
 * table. One pass over the arguments sends each to the long or the short option parser or takes it
 * as the text; both parsers find a row, and Apply sets its `given` field and runs its reader. They
 * share a Cursor, which moves on when a value is an argument of its own. Errors travel up as
 * strings, empty for success, and the first one ends the parsing.
 */
#include "command/options.h"

#include <cstring>
#include <string_view>

#include "command/option_table.h"

namespace zel::cli {

namespace {

const OptionRow* FindShort(char name) {
    for (const OptionRow& row : OptionRows())
        if (row.shortName != 0 && row.shortName == name) return &row;
    return nullptr;
}

// Matches whole names only, so --vers finds nothing. The alias is tested for null before it is
// compared; longName is not, so every row needs one.
const OptionRow* FindLong(std::string_view name) {
    for (const OptionRow& row : OptionRows())
        if (name == row.longName || (row.aliasName != nullptr && name == row.aliasName)) return &row;
    return nullptr;
}

std::string Spelling(const OptionRow& row) {
    return row.shortName != 0 ? std::string("-") + row.shortName : std::string("--") + row.longName;
}

// valueHint alone decides whether the parser takes a value: -k has a reader and an impliedValue
// but no hint, so it is a flag. A new option with a value needs a hint, or its value would be read
// as the text.
bool IsFlag(const OptionRow& row) { return row.valueHint == nullptr; }

// Notes that the option appeared and stores its value; false when the value is not one it takes.
bool Apply(const OptionRow& row, std::string_view value, Options& options) {
    if (row.given != nullptr) options.*row.given = true;
    return row.read == nullptr || row.read(value, options);
}

// For a word that starts with - but may be the text itself, as in `zelqr -hello`.
std::string TextHint(std::string_view word) {
    return " (a text that starts with - goes after --: zelqr -- '" + std::string(word) + "')";
}

// `argument` is the option as it was looked up and `word` the whole argument: for -xyz the message
// names -x and the hint quotes -xyz.
std::string UnknownOption(std::string_view argument, std::string_view word) {
    std::string message = "unknown option '" + std::string(argument) + "'";
    const char* reason = MissingOptionReason(argument);
    return reason != nullptr ? message + ": " + reason : message + TextHint(word);
}

struct Cursor {
    int argc;
    const char* const* argv;
    // The argument being parsed. TakeValue moves it onto a separate value, and the loop in
    // ParseArguments then steps past that.
    int index;
};

// The value attached to the option, or else the next argument.
bool TakeValue(Cursor& cursor, std::string_view attached, bool hasAttached, std::string_view& value) {
    if (hasAttached) {
        value = attached;
        return true;
    }
    if (cursor.index + 1 >= cursor.argc) return false;
    // Takes the next argument whatever it starts with, so "-o -" works, and "-o --info" names a
    // file called --info.
    value = cursor.argv[++cursor.index];
    return true;
}

std::string ApplyOption(const OptionRow& row, const std::string& spelled, Cursor& cursor, std::string_view attached,
                        bool hasAttached, Options& options) {
    std::string_view value;
    if (!TakeValue(cursor, attached, hasAttached, value))
        return "option " + spelled + " needs a value: " + ExpandTypeLists(row.valueHint);
    if (!Apply(row, value, options)) {
        const std::string message =
            "bad value '" + std::string(value) + "' for " + spelled + ": give " + ExpandTypeLists(row.valueHint);
        // A value run together with a cluster of letters is most likely a word of the text.
        const std::string_view word = cursor.argv[cursor.index];
        // In -hello, h is a flag and e takes "llo", which is refused; the word has more than three
        // characters, so the hint follows, while -s0 gets none. An attached value leaves the
        // cursor on the option, so `word` is the option's own argument.
        const bool cluster = hasAttached && word[1] != '-' && word.size() > 3;
        return cluster ? message + TextHint(word) : message;
    }
    return {};
}

// --name, --name=value or --name value.
std::string ParseLongOption(Cursor& cursor, Options& options) {
    const std::string_view argument = cursor.argv[cursor.index];
    const std::size_t equals = argument.find('=');
    // For --size=8, equals is 6 and the name is the 4 characters from position 2; without =, npos
    // takes the rest.
    const std::string_view name = argument.substr(2, equals == std::string_view::npos ? equals : equals - 2);
    const OptionRow* row = FindLong(name);
    if (row == nullptr) return UnknownOption(argument.substr(0, equals), argument);
    const std::string spelled = "--" + std::string(name);
    const bool hasAttached = equals != std::string_view::npos;
    if (IsFlag(*row) || (row->valueOptional && !hasAttached)) {
        if (hasAttached) return "option " + spelled + " takes no value";
        // The result is dropped, so an impliedValue in the table has to be one that its reader
        // takes.
        Apply(*row, row->impliedValue, options);
        return {};
    }
    // "--output=" counts as an attached, empty value, which goes to the reader; the next argument
    // is not taken in its place.
    return ApplyOption(*row, spelled, cursor, hasAttached ? argument.substr(equals + 1) : "", hasAttached, options);
}

// -x, a cluster of flags such as -Vk, and -xVALUE or -x VALUE for an option with a value.
std::string ParseShortOptions(Cursor& cursor, Options& options) {
    const std::string_view argument = cursor.argv[cursor.index];
    for (std::size_t at = 1; at < argument.size(); ++at) {
        const OptionRow* row = FindShort(argument[at]);
        if (row == nullptr) return UnknownOption(std::string("-") + argument[at], argument);
        if (IsFlag(*row)) {
            Apply(*row, row->impliedValue, options);
            continue;
        }
        const std::string_view rest = argument.substr(at + 1);
        // The rest of the cluster is the value: -ks8 sets -k and size 8, while -ks takes the next
        // argument. An = is not cut off, so -s=8 hands over "=8", which is refused.
        return ApplyOption(*row, Spelling(*row), cursor, rest, !rest.empty(), options);
    }
    return {};
}

// " (the value of --explain goes after =: --explain=json)" when `previous` is a long option whose
// value is given only after = and `argument` is one that it takes; empty otherwise.
std::string ValueAfterSpace(std::string_view previous, std::string_view argument) {
    if (previous.substr(0, 2) != "--" || previous.find('=') != std::string_view::npos) return {};
    const OptionRow* row = FindLong(previous.substr(2));
    // Takes the trial value, so that testing it leaves the user's options unchanged.
    Options scratch;
    if (row == nullptr || !row->valueOptional || !Apply(*row, argument, scratch)) return {};
    const std::string spelled(previous);
    return " (the value of " + spelled + " goes after =: " + spelled + "=" + std::string(argument) + ")";
}

std::string ParseArguments(int argc, const char* const* argv, Options& options) {
    Cursor cursor{argc, argv, 1};
    int texts = 0;
    bool optionsEnded = false;
    std::string valueHint;  // for "--explain json": the value taken for a second text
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
            // A lone - leaves textGiven false, unless it comes after --, where it is the text
            // itself.
            options.textGiven = std::strcmp(argument, "-") != 0 || optionsEnded;
            options.text = argument;
            if (valueHint.empty() && !optionsEnded && cursor.index > 1)
                valueHint = ValueAfterSpace(argv[cursor.index - 1], argument);
        }
    }
    if (texts > 1)
        return "give the text as one argument (quote it if it has spaces); got " + std::to_string(texts) + valueHint;
    return {};
}

// Options that each make sense but not together.
std::string CheckCombination(const Options& options) {
    if (options.printVersion) return {};
    if (!options.batchPath.empty() && (options.textGiven || !options.inputPath.empty()))
        return "--batch takes its texts from its file, one per line: give no TEXT and no -r";
    if (options.jobs > 1 && options.batchPath.empty()) return "-j spreads the lines of a --batch: give it with --batch";
    if (options.jobs > 1 && options.batchPath == "-")
        return "-j needs --batch FILE, which each worker reads on its own: save standard input to a file first";
    if (!options.inputPath.empty() && options.textGiven)
        return "give the text as an argument or with -r FILE, not both";
    if (options.explain != ExplainForm::None && !options.batchPath.empty())
        return "--explain explains one text: give it without --batch";
    if (options.eci && options.encoding == TextEncoding::Sjis)
        return "--eci marks the text as UTF-8, and -e sjis or -k says it is Shift JIS: give one of them";
    if (options.keepNewline && (options.textGiven || !options.batchPath.empty()))
        return "--keep-newline applies only to text read from standard input or with -r";
    return {};
}

// A request for help is answered whatever else the command line holds.
bool AsksForHelp(int argc, const char* const* argv) {
    // Compares whole arguments whatever their role, so "-o -h" asks for help too. A cluster such
    // as -kh is not seen here; ParseArguments sets help for it.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return true;
    return false;
}

}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
    ParseResult result;
    // Comes before the parsing, so that a bad option elsewhere cannot hide the help.
    result.options.help = AsksForHelp(argc, argv);
    if (result.options.help) return result;
    result.error = ParseArguments(argc, argv, result.options);
    const Options& options = result.options;
    // The combinations are checked only once the whole line is read, so the order of the options
    // does not matter to them; help asked for in a cluster skips the check.
    if (!result.error.empty() || options.help) return result;
    result.error = CheckCombination(options);
    return result;
}

}  // namespace zel::cli
