#include "command/help.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "command/option_table.h"
#include "command/output_types.h"
#include "output/standard_streams.h"

namespace zel::cli {

namespace {

// The manual page is made from this text and the version line by help2man, so the option
// table is the one description of the options.
constexpr std::size_t LINE_WIDTH = 79;  // so that a terminal of 80 columns breaks no line
constexpr std::size_t DESCRIPTION_COLUMN = 29;

// The forms of the guide's synopsis, which help2man makes the manual page's SYNOPSIS of.
constexpr const char* USAGE =
    "Usage: zelqr [OPTION]... [TEXT]\n"
    "  or:  zelqr [OPTION]... [-] < FILE\n"
    "  or:  zelqr [OPTION]... -r FILE\n"
    "  or:  zelqr [OPTION]... --batch FILE -o PATTERN\n";

constexpr const char* EXIT_STATUS = R"(Exit status:
  0  the symbol was written (with --batch: every symbol)
  1  the text cannot be encoded as asked (with --batch: some line could not)
  2  the command line is wrong
  3  the input or the output file cannot be used
)";

// `text` broken at spaces into lines of at most LINE_WIDTH columns, each line but the first
// indented to `column`, where the first one is taken to start. A tie (~) is a space that no
// line breaks at.
std::string Wrap(const std::string& text, std::size_t column) {
    std::string out;
    std::size_t width = column;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::size_t length = end - at;
        if (width > column && width + 1 + length > LINE_WIDTH) {
            out += '\n' + std::string(column, ' ');
            width = column;
        } else if (width > column) {
            out += ' ';
            ++width;
        }
        out.append(text, at, length);
        width += length;
        at = end + 1;
    }
    for (char& c : out)
        if (c == '~') c = ' ';
    return out + '\n';
}

// "  -l, --level=L|M|Q|H        error correction level (default M)", the description on a
// line of its own when the name leaves it no room.
std::string DescribeOption(const OptionRow& row) {
    std::string name = row.shortName != 0 ? std::string("  -") + row.shortName + ", --" : std::string("      --");
    name += row.longName;
    if (row.helpValue != nullptr)
        name += row.valueOptional ? "[=" + std::string(row.helpValue) + "]" : "=" + std::string(row.helpValue);
    name += name.size() + 2 <= DESCRIPTION_COLUMN ? std::string(DESCRIPTION_COLUMN - name.size(), ' ')
                                                  : '\n' + std::string(DESCRIPTION_COLUMN, ' ');
    return name + Wrap(ExpandTypeLists(row.help), DESCRIPTION_COLUMN);
}

std::string OlderSpellings() {
    std::vector<std::string> spellings;
    for (const OptionRow& row : OptionRows())
        if (row.aliasName != nullptr) spellings.push_back(std::string("--") + row.aliasName);
    return JoinList(spellings, ", ", " and ");
}

std::string HelpText() {
    std::string text = USAGE;
    text +=
        Wrap("Encode TEXT as a QR Code symbol and draw it in the terminal or save it as " +
                 JoinList(TypeNames(&OutputType::takesSize, NameCase::Capitals), ", ", " or ") +
                 ". With no TEXT, or with -, read the text from standard input and drop one final line break. A TEXT "
                 "that starts with - goes after --, as in zelqr -- -5.",
             0);
    const char* section = nullptr;
    for (const OptionRow& row : OptionRows()) {
        if (section == nullptr || std::string_view(section) != row.section) {
            section = row.section;
            text += *section != '\0' ? std::string("\n") + section + ":\n" : "\n";
        }
        text += DescribeOption(row);
    }
    text += '\n';
    text += Wrap(
        "Values are taken in any case (-l h, -t PNG). Colours may start with #, and RGB is short for RRGGBB. "
        "The older spellings " +
            OlderSpellings() + " still work.",
        0);
    text += '\n';
    text += EXIT_STATUS;
    return text + '\n';
}

}  // namespace

std::string PrintHelp() { return WriteToStdout(HelpText()); }

std::string PrintVersion() { return WriteToStdout("zelqr " ZELQR_VERSION "\n"); }

}  // namespace zel::cli
