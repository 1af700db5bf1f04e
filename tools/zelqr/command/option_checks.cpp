/*
 * Settles which output type a run writes, then holds the other options against that type and
 * against the size of the symbol. ResolveType has to run first: it leaves options.type non-null,
 * and every other function here that takes the options relies on that without testing it. Nothing
 * is printed or thrown here; findings go back to the caller as text, and an empty string or list
 * means there is nothing to say.
 */
#include "command/option_checks.h"

#include <cstdint>

#include "command/ascii_case.h"

namespace zel::cli {

namespace {

// "PNG and SVG": the types that take an option, as the messages about it name them.
std::string TypesTaking(bool OutputType::*column) {
    return JoinList(TypeNames(column, NameCase::Capitals), ", ", " and ");
}

// What does give the chosen type's other colours, where --invert cannot.
std::string InversionAdvice(const OutputType& type) {
    if (type.takesColours) return "use --foreground and --background for colours";
    const std::string name = type.name;
    // Zero columns per module marks a type that is not drawn in text columns;
    // DescribeTerminalWidth reads it the same way.
    if (type.columnsPerModule == 0)
        return name + " is black on white; " + JoinList(TypeNames(&OutputType::takesColours), ", ", " and ") +
               " take --foreground and --background";
    return name + " draws both kinds of module in its own black and white, which reads on any terminal; -t " +
           JoinList(InvertedNames(), ", ", " or ") + " draw the dark modules";
}

// --invert is zelqr's own: it chooses which modules a text drawing draws, and nothing else has
// that choice to make.
std::string CheckInversion(const Options& options) {
    // Dereferenced untested, so ResolveType calls this only once it has filled in the type.
    const OutputType& type = *options.type;
    if (!options.invert || type.takesInversion) return {};
    return "--invert applies only to " + TypesTaking(&OutputType::takesInversion) + " output, not to " + type.name +
           " (" + InversionAdvice(type) + ")";
}

// The text types that draw a module in one column, and so a drawing half as wide as ascii's.
std::vector<std::string> NarrowDrawings() {
    std::vector<std::string> names;
    for (const OutputType& type : OutputTypes())
        if (type.columnsPerModule == 1) names.push_back(type.name);
    return names;
}

// Relative luminance in the weights of ITU-R BT.709, as whole numbers.
std::int32_t Luminance(Colour colour) { return 2126 * colour.red + 7152 * colour.green + 722 * colour.blue; }

}  // namespace

// Fills in options.type only where it is still null, so a type chosen earlier wins over the file
// name. Returns the first problem found: binary data bound for a terminal comes before a misplaced
// --invert.
std::string ResolveType(Options& options, bool stdoutIsTerminal, bool terminalTakesColour) {
    const bool toStdout = WritesToStdout(options);
    // The colour drawing needs both conditions: output redirected to a file or pipe gets the plain
    // choice even where the terminal takes colour.
    if (options.type == nullptr)
        options.type = options.outputPath.empty() ? &TerminalType(stdoutIsTerminal && terminalTakesColour)
                                                  : TypeOfFileName(options.outputPath);
    bool inverted = false;
    // Reached when the file name's extension names no type. FindOutputType needs somewhere to put
    // its second result, which is not used: options.invert stays as the user set it.
    if (options.type == nullptr) options.type = FindOutputType("png", inverted);
    const OutputType& type = *options.type;
    if (toStdout && stdoutIsTerminal && type.binary)
        return std::string("will not write ") + type.name +
               " data to a terminal: give -o FILE or redirect standard output";
    return CheckInversion(options);
}

std::string DescribeFileType(const Options& options) {
    // By now ResolveType has filled in the type, so typeGiven has to tell a chosen type from a
    // fallback. With -o code.xyz and no -t, the type is png and the warning follows.
    if (options.typeGiven || WritesToStdout(options) || TypeOfFileName(options.outputPath) != nullptr) return {};
    const std::string type = UpperCase(options.type->name);
    const std::string written =
        options.batchPath.empty()
            ? "'" + options.outputPath + "' is written as a " + type + " file, as qrencode writes it"
            : "the files of '" + options.outputPath + "' are written as " + type + " files, as qrencode writes them";
    return "warning: " + written + ": the extension ." + std::string(FileExtension(options.outputPath)) +
           " names no type that zelqr writes (give the file a name ending in " +
           JoinList(TypeExtensions(), ", ", " or ") + ", or choose the type with -t)";
}

std::vector<std::string> DescribeIgnoredOptions(const Options& options) {
    const OutputType& type = *options.type;
    const std::string name = type.name;
    std::vector<std::string> notes;
    // These notes go by whether the option was given, not by its value, so one that repeats the
    // default is noted too.
    if (options.colourGiven && !type.takesColours)
        notes.push_back("--foreground and --background change nothing in " + name + ": only " +
                        TypesTaking(&OutputType::takesColours) + " have colours to choose");
    if (options.sizeGiven && !type.takesSize)
        notes.push_back("-s changes nothing in " + name + ": only " + TypesTaking(&OutputType::takesSize) +
                        " are drawn in pixels");
    if (options.dpiGiven && !type.takesResolution)
        notes.push_back("-d changes nothing in " + name + ": only " + TypesTaking(&OutputType::takesResolution) +
                        " record a resolution");
    if (options.strict && options.version == 0)
        notes.push_back(
            "--strict-version changes nothing without -v N: the smallest version that holds the text "
            "is taken");
    return notes;
}

std::string CheckDrawingSize(const Options& options, int symbolSize) {
    // 2LL keeps the sum out of int, where a huge margin could overflow. A symbol of 21 with a
    // margin of 4 is 21 + 8 = 29 modules across.
    const long long modules = symbolSize + 2LL * options.margin;
    const std::string across =
        std::to_string(symbolSize) + " modules and a margin of " + std::to_string(options.margin) + " on each side";
    if (modules > MODULES_ACROSS_LIMIT)
        return "the drawing would be " + std::to_string(modules) + " modules across (" + across +
               "); zelqr draws at most " + std::to_string(MODULES_ACROSS_LIMIT) + ": give a smaller -m";
    // The check above has already bounded modules. 29 modules at 8 pixels each make 232 pixels.
    const long long pixels = modules * options.size;
    if (options.type->takesSize && pixels > PIXELS_ACROSS_LIMIT)
        return "the picture would be " + std::to_string(pixels) + " pixels across (" + across + ", " +
               std::to_string(options.size) + " pixels each); zelqr draws at most " +
               std::to_string(PIXELS_ACROSS_LIMIT) + ": give a smaller -s or -m";
    return {};
}

std::string DescribeTerminalWidth(const Options& options, int symbolSize, int columns) {
    const int perModule = options.type->columnsPerModule;
    const long long modules = symbolSize + 2LL * options.margin;
    // A drawing exactly as wide as the terminal still fits: 29 modules at 2 columns need 58, so 58
    // columns bring no warning and 57 do.
    if (perModule == 0 || columns <= 0 || modules * perModule <= columns) return {};
    std::string advice = "make the text shorter";
    if (options.level > 0) advice += " or its level lower (-l L)";
    // Offered only where one column per module would fit: 29 modules in a terminal of 50 columns,
    // but not in one of 20.
    if (perModule > 1 && modules <= columns)
        advice +=
            ", draw it in " + std::to_string(modules) + " columns with -t " + JoinList(NarrowDrawings(), ", ", " or ");
    advice += ", widen the terminal or make its font smaller, or write a file with -o FILE (such as -o symbol.png)";
    return "warning: the drawing is " + std::to_string(modules * perModule) + " columns wide and the terminal " +
           std::to_string(columns) + ", so its lines wrap and it will not read: " + advice;
}

std::string DescribeColourProblem(const Options& options) {
    // Equal luminance warns as well, since the foreground must be strictly darker. Pure red (2126
    // * 255 = 542130) on pure green (7152 * 255 = 1823760) passes; the reverse warns.
    if (!options.type->takesColours || Luminance(options.foreground) < Luminance(options.background)) return {};
    return "warning: the foreground colour is not darker than the background one; the symbol is made as asked, but "
           "many readers cannot read light modules on a dark ground";
}

}  // namespace zel::cli
