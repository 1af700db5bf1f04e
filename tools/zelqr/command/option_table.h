#pragma once

#include <span>
#include <string_view>

#include "command/options.h"

namespace zel::cli {

// One row per option, read by the parser and by --help. An option that appears sets its
// `given` field, if it has one: the whole of a flag such as -i, a note for -s and the colours.
// An option with a value hands it to `read`; -k, a flag, hands `read` its `impliedValue`.
struct OptionRow {
    char shortName = 0;                                                // 0 when there is only the long name
    const char* longName = nullptr;                                    // the name qrencode users know, where it has one
    const char* aliasName = nullptr;                                   // an older spelling that still works, or nullptr
    bool Options::*given = nullptr;                                    // set to true when the option appears
    bool (*read)(std::string_view value, Options& options) = nullptr;  // false for a value it does not take
    std::string_view impliedValue = {};                                // what a flag gives `read`
    const char* valueHint = nullptr;  // the values it takes, for messages; nullptr for a flag
    const char* section = nullptr;    // --help: the heading it is listed under, "" for none
    const char* helpValue = nullptr;  // --help: the value as the option's name shows it, "L|M|Q|H"
    const char* help = nullptr;       // --help: what it does; a tie (~) is a space that lines do not break at
};

// In the order of --help. Hints and help may name lists of output types: see ExpandTypeLists.
std::span<const OptionRow> OptionRows();

// Why zelqr has no counterpart of a qrencode option such as -8 or --8bit, or nullptr.
const char* MissingOptionReason(std::string_view spelling);

}  // namespace zel::cli
