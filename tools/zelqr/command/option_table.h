#pragma once

#include <span>
#include <string_view>

#include "command/options.h"

namespace zel::cli {

// One row per option, read by the parser and by --help. An option that appears sets its
// `given` field, if it has one: that is all a flag such as --inline does, and -t, -s, -d and the
// colours note there that they were given, so that --verbose can name those the type ignores. An option with
// a value hands it to `read`; -k, a flag, hands `read` its `impliedValue`.
struct OptionRow {
    char shortName = 0;               // 0 when there is only the long name
    const char* longName = nullptr;   // the name qrencode users know, where it has one
    const char* aliasName = nullptr;  // an older spelling that still works, or nullptr
    bool Options::*given = nullptr;
    // Stores the value; false for a value that the option does not take.
    bool (*read)(std::string_view value, Options& options) = nullptr;
    std::string_view impliedValue = {};
    bool valueOptional = false;       // a value only after =, as in --explain=json; impliedValue without one
    const char* valueHint = nullptr;  // the values it takes, for messages; nullptr for a flag
    // For --help: the heading it is listed under ("" for none), its value as its name shows it
    // ("L|M|Q|H"), and what it does, where a tie (~) is a space that no line breaks at.
    const char* section = nullptr;
    const char* helpValue = nullptr;
    const char* help = nullptr;
};

// In the order of --help. Hints and help may name lists of output types: see ExpandTypeLists.
std::span<const OptionRow> OptionRows();

// Why zelqr has no counterpart of a qrencode option such as -M or --micro, or nullptr.
const char* MissingOptionReason(std::string_view spelling);

}  // namespace zel::cli
