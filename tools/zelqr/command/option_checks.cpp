#include "command/option_checks.h"

#include <string_view>

#include "command/ascii_case.h"
#include "render/renderers.h"

namespace zel::cli {

namespace {

Format FormatFromExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return Format::Auto;
    const std::string extension = LowerCase(std::string_view(path).substr(dot + 1));
    if (extension == "png") return Format::Png;
    if (extension == "svg") return Format::Svg;
    if (extension == "pbm") return Format::Pbm;
    if (extension == "txt") return Format::Utf8;
    return Format::Auto;
}

bool IsText(Format format) { return format == Format::Utf8 || format == Format::Ascii; }

// An option that the chosen format would silently ignore is a mistake worth naming.
std::string CheckOptionsFitFormat(const Options& options) {
    const std::string name = FormatName(options.format);
    if (options.colourGiven && options.format != Format::Png && options.format != Format::Svg)
        return "--foreground and --background apply only to PNG and SVG output, not to " + name;
    if (options.sizeGiven && IsText(options.format))
        return "-s applies only to PNG, SVG and PBM output, not to " + name + " (text has one character per module)";
    if (options.invert && !IsText(options.format))
        return "-i applies only to text output, not to " + name + " (use --foreground and --background for colours)";
    return {};
}

}  // namespace

bool WritesToStdout(const Options& options) { return options.outputPath.empty() || options.outputPath == "-"; }

const char* FormatName(Format format) {
    switch (format) {
        case Format::Utf8:
            return "utf8";
        case Format::Ascii:
            return "ascii";
        case Format::Png:
            return "png";
        case Format::Svg:
            return "svg";
        case Format::Pbm:
            return "pbm";
        default:
            return "auto";
    }
}

std::string ResolveFormat(Options& options, bool stdoutIsTerminal) {
    const bool toStdout = WritesToStdout(options);
    if (options.format == Format::Auto)
        options.format = toStdout ? Format::Utf8 : FormatFromExtension(options.outputPath);
    if (options.format == Format::Auto)
        return "cannot tell the output type from the name '" + options.outputPath +
               "': give -t utf8|ascii|png|svg|pbm, or a name ending in .png, .svg, .pbm or .txt";
    if (options.format == Format::Png && !PngAvailable())
        return "this zelqr was built without libpng and cannot write png: use -t svg or -t pbm";
    if (toStdout && stdoutIsTerminal && (options.format == Format::Png || options.format == Format::Pbm))
        return std::string("will not write ") + FormatName(options.format) +
               " data to a terminal: give -o FILE or redirect standard output";
    return CheckOptionsFitFormat(options);
}

// Relative luminance in the weights of ITU-R BT.709, as whole numbers.
std::int32_t Luminance(Colour colour) { return 2126 * colour.red + 7152 * colour.green + 722 * colour.blue; }

std::string DescribeColourProblem(const Options& options) {
    if (Luminance(options.foreground) < Luminance(options.background)) return {};
    return "warning: the foreground colour is not darker than the background one; the symbol is made as asked, but "
           "many "
           "readers cannot read light modules on a dark ground";
}

}  // namespace zel::cli
