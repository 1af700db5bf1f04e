#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/renderers.h"

namespace zel::cli {

// One row per output type: the names that -t and -o know it by, which options it takes, and
// its renderer. Everything that names or checks a type reads this table, so a new type is a
// row and a renderer.
struct OutputType {
    const char* name = nullptr;                      // as --help and the messages spell it
    const char* aliases[2] = {nullptr, nullptr};     // other names that -t takes
    const char* invertedName = nullptr;              // a name that also sets -i, as qrencode's UTF8i
    const char* extensions[2] = {nullptr, nullptr};  // of an -o name that chooses the type, without the dot
    const char* note = nullptr;                      // what --help says of it, in brackets after the name
    bool takesColours = false;                       // --foreground and --background
    bool takesSize = false;                          // -s: a picture, drawn in pixels
    bool takesInversion = false;                     // -i: text, where either kind of module may be drawn
    bool takesResolution = false;                    // -d: a picture that records its printed size
    bool colourTerminalDefault = false;              // drawn on a terminal that takes colour, without -t
    int columnsPerModule = 0;                        // text: the terminal columns of one module across
    bool binary = false;                             // never written to a terminal
    Renderer render = nullptr;
};

// In the order that --help and the messages list them; the first is the type that standard
// output gets when no -t and no -o are given, unless it is a terminal that takes colour.
std::span<const OutputType> OutputTypes();

// The type that -t's value names, in any case, or nullptr; `inverted` tells an inverted name.
const OutputType* FindOutputType(std::string_view name, bool& inverted);

// The extension of a file name, without the dot, as written; empty for a name without one.
std::string_view FileExtension(std::string_view path);

// The type that the extension of an -o file name chooses, PNG for a name without one (and for
// "-"), as qrencode writes; nullptr for an extension that names no type.
const OutputType* TypeOfFileName(const std::string& path);

// The type drawn on standard output without -t or -o.
const OutputType& TerminalType(bool takesColour);

enum class NameCase { AsNamed, Capitals };

// The names of the types whose `column` is set, of every type for nullptr; prose names the
// pictures in capitals ("PNG and SVG").
std::vector<std::string> TypeNames(bool OutputType::*column, NameCase nameCase = NameCase::AsNamed);

// UTF8i, ASCIIi, ...: the names that draw the other modules, as qrencode spells them.
std::vector<std::string> InvertedNames();

// ".png", ".svg", ...: the pictures' extensions first, since a file name mostly names a picture.
std::vector<std::string> TypeExtensions();

// "a, b and c": the items joined by `separator`, the last two by `last`.
std::string JoinList(const std::vector<std::string>& items, std::string_view separator, std::string_view last);

// `text` with each list of types that it names in braces written out, such as {sized types}
// for "png, svg and pbm", so that help lines and value hints follow the table.
std::string ExpandTypeLists(std::string_view text);

}  // namespace zel::cli
