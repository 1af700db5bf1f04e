/*
 * Keeps the output types in one constant table and answers questions about them by walking its
 * rows. Lookups return pointers or references into that table, so their results stay valid for the
 * whole run and can be compared by address. Row order carries meaning: the first row is the
 * fallback drawing, and name lists come out in table order. ExpandTypeLists ties the list builders
 * to help text by replacing placeholders in braces with what the rows currently say.
 */
#include "command/output_types.h"

#include "command/ascii_case.h"

namespace zel::cli {

namespace {

// The names follow qrencode's where it has the type: its UTF8 draws the light modules and its
// ASCII the dark ones, as ours do, and an "i" at the end draws the others.
constexpr OutputType OUTPUT_TYPES[] = {
    {.name = "utf8",
     .aliases = {"utf-8", "text"},
     .invertedName = "UTF8i",
     .extensions = {"txt"},
     .note = "half blocks",
     .takesInversion = true,
     .columnsPerModule = 1,
     .render = RenderUtf8},
    {.name = "ascii",
     .invertedName = "ASCIIi",
     .note = "## for a dark module",
     .takesInversion = true,
     .columnsPerModule = 2,
     .render = RenderAscii},
    {.name = "png",
     .extensions = {"png"},
     .takesColours = true,
     .takesSize = true,
     .takesResolution = true,
     .binary = true,
     .render = RenderPng},
    {.name = "svg",
     .extensions = {"svg"},
     .takesColours = true,
     .takesSize = true,
     .takesResolution = true,
     .render = RenderSvg},
    {.name = "pbm", .extensions = {"pbm"}, .takesSize = true, .binary = true, .render = RenderPbm},
    {.name = "png32",
     .note = "RGBA",
     .takesColours = true,
     .takesSize = true,
     .takesResolution = true,
     .binary = true,
     .render = RenderPng32},
    {.name = "eps", .extensions = {"eps"}, .takesColours = true, .takesSize = true, .render = RenderEps},
    {.name = "xpm", .extensions = {"xpm"}, .takesColours = true, .takesSize = true, .render = RenderXpm},
    {.name = "ansi", .note = "coloured spaces", .columnsPerModule = 2, .render = RenderAnsi},
    {.name = "ansi256", .note = "in 256 colours", .columnsPerModule = 2, .render = RenderAnsi256},
    {.name = "ansiutf8",
     .invertedName = "ANSIUTF8i",
     .note = "white half blocks on black, for any terminal",
     .takesInversion = true,
     .colourTerminalDefault = true,
     .columnsPerModule = 1,
     .render = RenderAnsiUtf8},
    {.name = "ansi256utf8", .note = "in 256 colours", .columnsPerModule = 1, .render = RenderAnsi256Utf8},
};

// A null table name, such as an unused alias, matches nothing. Only `name` is folded here, so the
// caller must pass `lower` already in lower case.
bool SameName(const char* name, const std::string& lower) { return name != nullptr && LowerCase(name) == lower; }

// An inverted name follows directly after its plain one, so the list begins "utf8, UTF8i, ascii,
// ASCIIi, png".
std::string ValueNames() {
    std::vector<std::string> names;
    for (const OutputType& type : OUTPUT_TYPES) {
        names.push_back(type.name);
        if (type.invertedName != nullptr) names.push_back(type.invertedName);
    }
    return JoinList(names, ", ", " or ");
}

// Notes are gathered first so that the brackets appear only when there is something to put in
// them: the first row gives "utf8 (half blocks, the default drawing)", while png stays bare.
std::string DescribedTypes() {
    std::vector<std::string> described;
    for (const OutputType& type : OUTPUT_TYPES) {
        std::vector<std::string> notes;
        if (type.note != nullptr) notes.push_back(type.note);
        // The first row is recognised by its address, which works because the loop binds a
        // reference; a copied row would never match.
        if (&type == &OUTPUT_TYPES[0]) notes.push_back("the default drawing");
        if (type.colourTerminalDefault) notes.push_back("the default on a colour terminal");
        const std::string name = type.name;
        described.push_back(notes.empty() ? name : name + " (" + JoinList(notes, ", ", ", ") + ")");
    }
    return JoinList(described, ", ", " or ");
}

// The writer is a function rather than finished text, so a list is built when its placeholder is
// met.
struct TypeList {
    std::string_view placeholder;
    std::string (*write)();
};

// No list may write out its own placeholder, or the replacing loop in ExpandTypeLists would not
// end.
constexpr TypeList TYPE_LISTS[] = {
    {"{type names}", ValueNames},
    {"{described types}", DescribedTypes},
    {"{inverted names}", [] { return JoinList(InvertedNames(), ", ", " and "); }},
    {"{extensions}", [] { return JoinList(TypeExtensions(), ", ", ", "); }},
    {"{sized types}", [] { return JoinList(TypeNames(&OutputType::takesSize), ", ", " and "); }},
    {"{resolution types}", [] { return JoinList(TypeNames(&OutputType::takesResolution), ", ", " and "); }},
    {"{inverted types}", [] { return JoinList(TypeNames(&OutputType::takesInversion), ", ", " and "); }},
    {"{coloured types}", [] { return JoinList(TypeNames(&OutputType::takesColours), ", ", " and "); }},
};

}  // namespace

std::span<const OutputType> OutputTypes() { return OUTPUT_TYPES; }

const OutputType* FindOutputType(std::string_view name, bool& inverted) {
    const std::string lower = LowerCase(name);
    for (const OutputType& type : OUTPUT_TYPES) {
        // Set afresh on each row, so a match by plain name or alias leaves false: "utf8I" folds to
        // "utf8i" and gives the utf8 row with true, "text" gives the same row with false.
        inverted = SameName(type.invertedName, lower);
        if (inverted || SameName(type.name, lower) || SameName(type.aliases[0], lower) ||
            SameName(type.aliases[1], lower))
            return &type;
    }
    inverted = false;
    return nullptr;
}

// A dot before the last slash belongs to a directory: "out.d/code" has no extension, while
// "a.b.png" gives "png". The result views the characters of `path` and must not outlive them.
std::string_view FileExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

const OutputType* TypeOfFileName(const std::string& path) {
    const std::string extension = LowerCase(FileExtension(path));
    bool inverted = false;
    // A name that ends in a dot also has an empty extension and so becomes PNG. `inverted` is
    // there only because the lookup asks for it.
    if (extension.empty()) return FindOutputType("png", inverted);
    for (const OutputType& type : OUTPUT_TYPES)
        for (const char* own : type.extensions)
            if (own != nullptr && extension == own) return &type;
    return nullptr;
}

const OutputType& TerminalType(bool takesColour) {
    // Without colour no row can match, and the first row below is the answer.
    for (const OutputType& type : OUTPUT_TYPES)
        if (takesColour && type.colourTerminalDefault) return type;
    return OUTPUT_TYPES[0];
}

std::vector<std::string> TypeNames(bool OutputType::*column, NameCase nameCase) {
    std::vector<std::string> names;
    // The null test has to come first, since a null member pointer must not be applied to a row.
    for (const OutputType& type : OUTPUT_TYPES)
        if (column == nullptr || type.*column)
            names.push_back(nameCase == NameCase::Capitals ? UpperCase(type.name) : type.name);
    return names;
}

std::vector<std::string> InvertedNames() {
    std::vector<std::string> names;
    for (const OutputType& type : OUTPUT_TYPES)
        if (type.invertedName != nullptr) names.push_back(type.invertedName);
    return names;
}

std::vector<std::string> TypeExtensions() {
    std::vector<std::string> extensions;
    // Two passes over the table put the pictures first: ".png", ".svg", ".pbm", ".eps", ".xpm",
    // and then ".txt" from the row that takes no size.
    for (const bool pictures : {true, false})
        for (const OutputType& type : OUTPUT_TYPES)
            for (const char* extension : type.extensions)
                if (extension != nullptr && type.takesSize == pictures)
                    extensions.push_back(std::string(".") + extension);
    return extensions;
}

std::string JoinList(const std::vector<std::string>& items, std::string_view separator, std::string_view last) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes before an item, so a single item gets none and two items get only
        // `last`: "a and b".
        if (i > 0) list += i + 1 == items.size() ? last : separator;
        list += items[i];
    }
    return list;
}

std::string ExpandTypeLists(std::string_view text) {
    std::string expanded(text);
    for (const TypeList& list : TYPE_LISTS) {
        // Each search starts again from the beginning, so a placeholder may occur several times.
        // Braces that match no entry stay in the text as they are.
        for (std::size_t at; (at = expanded.find(list.placeholder)) != std::string::npos;)
            expanded.replace(at, list.placeholder.size(), list.write());
    }
    return expanded;
}

}  // namespace zel::cli
