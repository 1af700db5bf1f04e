/*
 * Checks options against each other once they have been read, which needs the output type, the
 * terminal and the symbol's size. ResolveType comes first, since it sets the type that
 * CheckDrawingSize reads without a null check; CheckDrawingSize also needs the symbol's size in
 * modules. Problems come back as text for the caller to report, and the first one found ends a
 * check. The messages build their lists of types from the output type table, so they follow its
 * columns.
 */
#include "command/option_checks.h"

#include <cstdint>

namespace zel::cli {

namespace {

// "PNG and SVG": the types that take an option, as the messages about it name them.
std::string TypesTaking(bool OutputType::*column) {
    return JoinList(TypeNames(column, NameCase::Capitals), ", ", " and ");
}

// An option that the chosen type would silently ignore is a mistake worth naming.
std::string CheckOptionsFitType(const Options& options) {
    const OutputType& type = *options.type;
    const std::string name = type.name;
    // The Given flags are tested rather than the values, because a value equal to the default does
    // not show whether it was asked for.
    if (options.colourGiven && !type.takesColours)
        return "--foreground and --background apply only to " + TypesTaking(&OutputType::takesColours) +
               " output, not to " + name;
    if (options.sizeGiven && !type.takesSize)
        return "-s applies only to " + TypesTaking(&OutputType::takesSize) + " output, not to " + name +
               " (text has one character per module)";
    if (options.dpiGiven && !type.takesResolution)
        return "-d applies only to " + TypesTaking(&OutputType::takesResolution) + " output, not to " + name;
    // The types that take --invert are the text ones, where either kind of module may be drawn.
    if (options.invert && !type.takesInversion)
        return "--invert applies only to " + TypesTaking(&OutputType::takesInversion) + " output, not to " + name +
               " (use --foreground and --background for colours)";
    return {};
}

// "-t svg or -t pbm": the other pictures that this build makes.
std::string OtherPictures(const OutputType& missing) {
    std::vector<std::string> others;
    // The missing type is told apart by its address, so it must be the table's own entry and not a
    // copy. Only types with a pixel size count as pictures, and one that depends on a library is
    // offered only if that library is there.
    for (const OutputType& type : OutputTypes())
        if (&type != &missing && type.takesSize && (type.missingLibrary == nullptr || type.missingLibrary() == nullptr))
            others.push_back(std::string("-t ") + type.name);
    return JoinList(others, ", ", " or ");
}

// Relative luminance in the weights of ITU-R BT.709, as whole numbers.
std::int32_t Luminance(Colour colour) { return 2126 * colour.red + 7152 * colour.green + 722 * colour.blue; }

}  // namespace

std::string ResolveType(Options& options, bool stdoutIsTerminal, bool terminalTakesColour) {
    const bool toStdout = WritesToStdout(options);
    // A type already set by -t is kept, whatever the file's extension says.
    if (options.type == nullptr)
        options.type = options.outputPath.empty() ? &TerminalType(stdoutIsTerminal && terminalTakesColour)
                                                  : TypeOfFileName(options.outputPath);
    // Still null only where an output name was given whose extension names no known type;
    // TerminalType returns a reference, so a drawing has a type at this point.
    if (options.type == nullptr)
        return "cannot tell the output type from the name '" + options.outputPath + "': give -t " +
               JoinList(TypeNames(nullptr), "|", "|") + ", or a name ending in " +
               JoinList(TypeExtensions(), ", ", " or ");
    const OutputType& type = *options.type;
    const char* missing = type.missingLibrary != nullptr ? type.missingLibrary() : nullptr;
    if (missing != nullptr)
        return std::string("this zelqr was built without ") + missing + " and cannot write " + type.name + ": use " +
               OtherPictures(type);
    // Text types may go to a terminal, and so may binary ones to a pipe or a file.
    if (toStdout && stdoutIsTerminal && type.binary)
        return std::string("will not write ") + type.name +
               " data to a terminal: give -o FILE or redirect standard output";
    return CheckOptionsFitType(options);
}

std::string CheckDrawingSize(const Options& options, int symbolSize) {
    // A symbol of 21 modules with margin 4 is 29 across. The sum is a long long so that the
    // product with the size below fits too: 29 modules at 999999999 pixels each make 28999999971,
    // far beyond a 32-bit int.
    const long long modules = symbolSize + 2LL * options.margin;
    const std::string across =
        std::to_string(symbolSize) + " modules and a margin of " + std::to_string(options.margin) + " on each side";
    if (modules > MODULES_ACROSS_LIMIT)
        return "the drawing would be " + std::to_string(modules) + " modules across (" + across +
               "); zelqr draws at most " + std::to_string(MODULES_ACROSS_LIMIT) + ": give a smaller -m";
    const long long pixels = modules * options.size;
    // Text types have no pixels, so the size does not count for them. At size 3 the 29 modules
    // above give 87 pixels.
    if (options.type->takesSize && pixels > PIXELS_ACROSS_LIMIT)
        return "the picture would be " + std::to_string(pixels) + " pixels across (" + across + ", " +
               std::to_string(options.size) + " pixels each); zelqr draws at most " +
               std::to_string(PIXELS_ACROSS_LIMIT) + ": give a smaller -s or -m";
    return {};
}

std::string DescribeColourProblem(const Options& options) {
    // Black comes to 0 and white to 10000 * 255 = 2550000. Equal colours get the warning too,
    // since the comparison is strict, and opacity plays no part.
    if (Luminance(options.foreground) < Luminance(options.background)) return {};
    return "warning: the foreground colour is not darker than the background one; the symbol is made as asked, but "
           "many "
           "readers cannot read light modules on a dark ground";
}

}  // namespace zel::cli
