/*
 * Writes an Explanation as a report for people or as one line of JSON. Both forms take the refusal
 * beside it, an empty string when there was none, and use it with the explained version to decide
 * how far to go: the text's way to the library, then segments and version search, then the details
 * of a finished symbol. The helpers append to one shared string. In the JSON they also share the
 * commas and closing braces between them, so their order and their first and last characters must
 * be changed together.
 */
#include "explain/explain_report.h"

#include <algorithm>
#include <cstdio>

#include "data/data_words.h"
#include "data/text_reading.h"
#include "encode/encode_text.h"
#include "symbol.h"
#include "symbol/module_matrix.h"
#include "version_table.h"

namespace zel::cli {

namespace {

// Indexed by a segment's or a room entry's mode, which must be 0 to 3 in this order.
// ModeCharacters below follows the same order.
constexpr const char* ModeNames[4] = {"numeric", "alphanumeric", "byte", "kanji"};
// What one character of each mode is called in "3 more digits".
constexpr const char* ModeCharacters[4] = {"digit", "alphanumeric character", "byte", "Kanji character"};
constexpr int FORMAT_WORD_BITS = 15;
constexpr int VERSION_WORD_BITS = 18;
constexpr int HEX_LINE_CODEWORDS = 16;  // "4 + 16 * 3" columns, as a dump prints them

// printf into a std::string; the lines here are short.
template <class... Values>
void Add(std::string& out, const char* format, Values... values) {
    // snprintf cuts whatever passes 255 characters, so pieces of unbounded length, such as
    // codeword dumps and the refusal, are appended to the string directly instead of through here.
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    out += line;
}

// A symbol was made: the stages' numbers describe it.
bool Made(const Explanation& explanation, const std::string& refusal) {
    // Both tests are needed: a refusal can stand beside an explained version that is not 0, and
    // that symbol was not made.
    return refusal.empty() && explanation.version != 0;
}

// The stages read the text as the encode reads it, unless the tool refused it before the encode
// (--eci for a text that is not UTF-8), when their symbol is one that was never asked for.
bool StagesApply(const Explanation& explanation, const std::string& refusal) {
    return refusal.empty() || explanation.version == 0;
}

// Both ends of a group's range are inclusive. A version outside all the groups gives nullptr.
const GroupAttempt* GroupOfVersion(const Explanation& explanation, int version) {
    for (const GroupAttempt& group : explanation.groups)
        if (version >= group.firstVersion && version <= group.lastVersion) return &group;
    return nullptr;
}

// Rounds up to whole codewords: 41 bits give 48 / 8 = 6, and 40 bits give 47 / 8 = 5.
int CodewordsOf(int bits) { return (bits + 7) / 8; }

// Zero counts as plural, as in "0 more digits".
const char* Plural(int count) { return count == 1 ? "" : "s"; }

bool IsAscii(const std::string& bytes) {
    // The cast matters where char is signed: a byte such as 0x82 would be negative there and pass
    // for ASCII.
    for (char byte : bytes)
        if (static_cast<unsigned char>(byte) >= 0x80) return false;
    return true;
}

// "82 B1", as a dump shows bytes.
template <class Bytes>
std::string HexBytes(const Bytes& bytes, const char* separator) {
    std::string hex;
    // Going through unsigned char keeps a high byte at two digits; a negative char widened to int
    // would print as FFFFFF82.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        Add(hex, "%s%02X", i == 0 ? "" : separator, static_cast<unsigned char>(bytes[i]));
    return hex;
}

// The codewords in lines of HEX_LINE_CODEWORDS, each indented by four.
void HexLines(const std::vector<std::uint8_t>& codewords, std::string& out) {
    for (std::size_t at = 0; at < codewords.size(); at += HEX_LINE_CODEWORDS) {
        // The last line may be short: 40 codewords give lines of 16, 16 and 8. An empty list
        // writes no line.
        const std::size_t end = std::min(codewords.size(), at + HEX_LINE_CODEWORDS);
        out +=
            "    " + HexBytes(std::vector<std::uint8_t>(codewords.begin() + at, codewords.begin() + end), " ") + '\n';
    }
}

// "001011010001001": the word's bits, the highest first.
std::string BitString(int word, int bits) {
    std::string text;
    // Leading zeros are kept, so the string is always `bits` long: 5 in 4 bits gives "0101".
    for (int b = bits - 1; b >= 0; --b) text += ((word >> b) & 1) != 0 ? '1' : '0';
    return text;
}

// The bytes of the typed characters, "byte 0" or "bytes 1 to 2".
std::string ByteRange(int offset, int length) {
    char range[48];
    // The end is inclusive: offset 1 and length 2 print "bytes 1 to 2".
    if (length == 1) std::snprintf(range, sizeof range, "byte %d", offset);
    else std::snprintf(range, sizeof range, "bytes %d to %d", offset, offset + length - 1);
    return range;
}

// Which way the text went to the library, so that its segments can be told from what was typed.
void TextWayText(const PreparedText& text, std::string& out) {
    // The order of the cases matters: the NoKanji case that can name an unconvertible character
    // comes before the general one, and the ASCII test is reached only by text that is read as
    // Shift JIS without having been converted.
    if (text.converted) {
        out += "text: UTF-8 converted to Shift JIS, each typed character to the bytes that readers show as it:\n";
        // A form holds only its own bytes, so its position is the running sum of the lengths
        // before it: forms of 1 and 2 bytes lie at byte 0 and bytes 1 to 2.
        int offset = 0;
        for (std::size_t i = 0; i < text.forms.size(); ++i) {
            const CharacterForm& form = text.forms[i];
            const int length = static_cast<int>(form.bytes.size());
            Add(out, "  character %zu %s: %s, %s\n", i, NameCharacter(form.character).c_str(),
                ByteRange(offset, length).c_str(), HexBytes(form.bytes, " ").c_str());
            offset += length;
        }
    } else if (text.reading == ByteReading::Utf8Designator) {
        Add(out, "text: UTF-8 as it is, without Kanji segments, after the ECI designator of UTF-8 (assignment %d)\n",
            UTF8_ASSIGNMENT);
    } else if (text.reading == ByteReading::NoKanji && text.unconvertible != 0) {
        Add(out, "text: UTF-8 as it is, without Kanji segments: %s has no Shift JIS form that readers show as typed\n",
            NameCharacter(text.unconvertible).c_str());
    } else if (text.reading == ByteReading::NoKanji) {
        out += "text: the bytes as they are, without Kanji segments\n";
    } else if (IsAscii(text.bytes)) {
        out += "text: ASCII as it is\n";
    } else {
        out += "text: the bytes as they are, read as Shift JIS: byte pairs in the Kanji ranges are Kanji characters\n";
    }
}

void SegmentsText(const Explanation& e, std::string& out) {
    // When no version was found, the segments shown are those of the group that holds VERSION_MAX.
    // The pointer is used unchecked, so the groups must cover the version asked for;
    // ExplanationText returns before this call when there are none.
    const GroupAttempt* group = GroupOfVersion(e, e.foundVersion != 0 ? e.foundVersion : VERSION_MAX);
    Add(out, "segments for versions %d to %d%s:\n", group->firstVersion, group->lastVersion,
        e.foundVersion != 0 ? "" : ", the last group tried");
    // No designator means 0 bits, and then the line is left out.
    if (e.designatorBits != 0)
        Add(out, "  %-13s ECI %d (UTF-8): %d bits\n", "designator", UTF8_ASSIGNMENT, e.designatorBits);
    for (const SegmentSpan& segment : e.segments) {
        Add(out, "  %-13s bytes %d to %d (%d)", ModeNames[segment.mode], segment.offset,
            segment.offset + segment.length - 1, segment.length);
        // Character ranges are inclusive as well: first character 4 with 3 characters prints
        // "characters 4 to 6 (3)".
        if (segment.characters == 1) Add(out, ", character %d (1)", segment.firstCharacter);
        else if (segment.firstCharacter >= 0)
            Add(out, ", characters %d to %d (%d)", segment.firstCharacter,
                segment.firstCharacter + segment.characters - 1, segment.characters);
        Add(out, ": %d bits\n", segment.bits);
    }
    Add(out, "  stream: %d bits, %d codewords\n", e.dataBits, CodewordsOf(e.dataBits));
}

// One group's step of the search, or what the group would have given, for a group the search
// did not reach.
void GroupText(const GroupAttempt& group, std::string& out) {
    // An untried group is told in the conditional and returns here, so that the wording of the
    // search below is kept for steps that took place. A smallestVersion of 0 means that no version
    // of the group holds the stream.
    if (!group.tried) {
        Add(out, "  not tried: versions %d to %d, ", group.firstVersion, group.lastVersion);
        if (group.smallestVersion != 0)
            Add(out, "whose stream of %d bits (%d codewords) version %d would hold\n", group.streamBits,
                CodewordsOf(group.streamBits), group.smallestVersion);
        else out += "which would not hold the stream either\n";
        return;
    }
    Add(out, "  try versions %d to %d: ", group.firstVersion, group.lastVersion);
    // A negative streamBits marks a stream beyond the largest symbol, so there is no length to
    // print.
    if (group.streamBits < 0) {
        out += "the stream passes the largest symbol's capacity";
    } else {
        Add(out, "stream of %d bits (%d codewords); ", group.streamBits, CodewordsOf(group.streamBits));
        // lastCapacityBits is in bits and is divided by 8, while the other two capacities are
        // printed as codewords directly. If the group's first version already fits, there is no
        // smaller one in the group to compare with; if version 12 is the smallest that fits,
        // version 11 is named as the one that falls short.
        if (group.smallestVersion == 0)
            Add(out, "version %d holds only %d data codewords", group.lastVersion, group.lastCapacityBits / 8);
        else if (group.smallestVersion == group.firstVersion)
            Add(out, "version %d holds %d data codewords: stop there", group.smallestVersion, group.smallestCapacity);
        else
            Add(out, "version %d holds only %d data codewords, version %d holds %d: stop there",
                group.smallestVersion - 1, group.previousCapacity, group.smallestVersion, group.smallestCapacity);
    }
    // Only a group that failed and has versions after it leads on to another.
    if (group.smallestVersion == 0 && group.lastVersion < VERSION_MAX) out += ": go on to the next group";
    out += '\n';
}

void SearchText(const Explanation& e, std::string& out) {
    // Reads the first group without a check, so `groups` must not be empty.
    Add(out,
        "version search at level %c, a group of versions at a time from the one of version %d, until a version "
        "holds the stream:\n",
        LevelLetter(e.level), e.groups.front().firstVersion);
    for (const GroupAttempt& group : e.groups) GroupText(group, out);
    // The cases narrow from the top: nothing found, found but not allowed, no version requested,
    // the requested one kept, the requested one outgrown. Requested 5 with 3 found and 5 used
    // prints "as asked"; requested 2 with 4 found and 4 used prints "grown".
    if (e.foundVersion == 0) {
        out += "  no version holds the text at this level\n";
    } else if (e.version == 0) {
        Add(out, "  version %d is too small and may not grow (--strict-version): the text needs version %d\n",
            e.requestedVersion, e.foundVersion);
    } else if (e.requestedVersion == 0) {
        Add(out, "  symbol: version %d, the smallest that holds the text\n", e.version);
    } else if (e.version == e.requestedVersion) {
        Add(out, "  symbol: version %d as asked; the search from version %d up finds version %d\n", e.version,
            e.groups.front().firstVersion, e.foundVersion);
    } else {
        Add(out, "  symbol: version %d, grown from version %d, which is too small\n", e.version, e.requestedVersion);
    }
}

void RoomText(const Explanation& e, std::string& out) {
    // Capacity is held in codewords of 8 bits, so 16 data codewords are shown as 128 data bits.
    Add(out, "room in version %d at level %c: the stream takes %d of its %d data bits\n", e.version,
        LevelLetter(e.level), e.dataBits, 8 * e.dataCodewords);
    // No space ends this piece, because each entry below brings its own: "at most 7 more digits"
    // would need the word added there, and the entries read " 7 digits or 4 alphanumeric
    // characters".
    out += "  appended to the text before it needs a larger version: at most";
    for (std::size_t i = 0; i < e.room.size(); ++i)
        Add(out, "%s %d %s%s", i == 0 ? "" : " or", e.room[i].more, ModeCharacters[e.room[i].mode],
            Plural(e.room[i].more));
    // The leading line break ends the list of entries above.
    Add(out, "\n  the strongest level that holds the text in version %d: %c\n", e.version, LevelLetter(e.highestLevel));
}

void CodewordsText(const Explanation& e, std::string& out) {
    // Error correction is what remains after the data: 26 codewords with 16 of data leave 10.
    Add(out, "codewords of version %d at level %c: %d in all, %d data, %d error correction\n", e.version,
        LevelLetter(e.level), e.codewords, e.dataCodewords, e.codewords - e.dataCodewords);
    // A run stands for several blocks of equal shape; the dumps that follow go block by block.
    for (const BlockRun& run : e.blocks)
        Add(out, "  %d block%s of %d data and %d error correction codewords\n", run.blockCount, Plural(run.blockCount),
            run.dataCodewords, run.eccCodewords);
    // Blocks are numbered from 1 here, while characters and bytes elsewhere in the report count
    // from 0.
    for (std::size_t b = 0; b < e.blockCodewords.size(); ++b) {
        Add(out, "  block %zu, data:\n", b + 1);
        HexLines(e.blockCodewords[b].data, out);
        Add(out, "  block %zu, error correction:\n", b + 1);
        HexLines(e.blockCodewords[b].ecc, out);
    }
    out += "  interleaved, as the symbol holds them:\n";
    HexLines(e.sequence, out);
    if (e.remainderBits == 0) out += "  no remainder bits\n";
    else Add(out, "  then %d remainder bit%s, all 0\n", e.remainderBits, Plural(e.remainderBits));
    Add(out, "format word for level %c and mask %d: %s\n", LevelLetter(e.level), e.mask,
        BitString(e.formatWord, FORMAT_WORD_BITS).c_str());
    // A version word of 0 means that the symbol carries none.
    if (e.versionWord != 0)
        Add(out, "version word for version %d: %s\n", e.version, BitString(e.versionWord, VERSION_WORD_BITS).c_str());
}

void MasksText(const Explanation& e, std::string& out) {
    // The column widths here must match those of the rows below, or the headings drift from their
    // numbers.
    Add(out, "masks, penalty points by rule (lower is better):\n  %-6s%8s%8s%9s%9s%8s\n", "mask", "runs", "blocks",
        "finders", "balance", "total");
    for (int k = 0; k < 8; ++k) {
        const MaskScore& score = e.masks[k];
        Add(out, "  %-6d%8d%8d%9d%9d%8d", k, score.runs, score.blocks, score.finders, score.balance, score.total);
        // A negative requestedMask means the choice was left to the scores. An asked-for mask is
        // marked even when another has a lower total.
        if (k == e.mask) out += e.requestedMask < 0 ? "  <- chosen: the first lowest total" : "  <- applied, as asked";
        out += '\n';
    }
}

// The verdict that opens the explanation: the symbol, or the encode's reason for none.
std::string VerdictText(const Explanation& e, const std::string& refusal) {
    if (!Made(e, refusal)) return "no symbol: " + refusal + "\n";
    // The size is worked out from the version, and the modules stay empty because DescribeSymbol
    // reads only the numbers.
    return "made: " + DescribeSymbol(Symbol{SymbolSize(e.version), e.version, e.level, e.mask, {}}) + "\n";
}

const char* ReadingName(ByteReading reading) {
    switch (reading) {
        case ByteReading::NoKanji:
            return "no kanji";
        case ByteReading::Utf8Designator:
            return "utf-8 designator";
        default:
            return "shift jis";
    }
}

// A JSON string: quotes, backslashes and control characters escaped, UTF-8 kept as it is.
std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += {'\\', c};
        else if (static_cast<unsigned char>(c) < 0x20) Add(quoted, "\\u%04x", static_cast<unsigned>(c));
        else quoted += c;
    }
    return quoted + '"';
}

void TextWayJson(const PreparedText& text, std::string& out) {
    Add(out, "\"text\":{\"reading\":\"%s\",\"converted\":%s,\"characters\":[", ReadingName(text.reading),
        text.converted ? "true" : "false");
    // The comma goes before each entry but the first, as in the other lists here, so an empty list
    // closes as a valid "[]".
    for (std::size_t i = 0; i < text.forms.size(); ++i)
        Add(out, "%s{\"character\":\"U+%04X\",\"bytes\":\"%s\"}", i == 0 ? "" : ",",
            static_cast<unsigned>(text.forms[i].character), HexBytes(text.forms[i].bytes, "").c_str());
    out += "]";
    // The key is present only when some character kept the text from being converted.
    if (text.unconvertible != 0) Add(out, ",\"keptBy\":\"U+%04X\"", static_cast<unsigned>(text.unconvertible));
    // Ends with a comma because more keys normally follow; ExplanationJson turns it into the
    // closing brace when none do.
    out += "},";
}

// Leaves no comma at the end, so whatever is written next has to start with one.
void SegmentsJson(const Explanation& e, std::string& out) {
    out += "\"segments\":[";
    for (std::size_t i = 0; i < e.segments.size(); ++i) {
        const SegmentSpan& s = e.segments[i];
        Add(out, "%s{\"mode\":\"%s\",\"offset\":%d,\"length\":%d,\"bits\":%d", i == 0 ? "" : ",", ModeNames[s.mode],
            s.offset, s.length, s.bits);
        // A negative firstCharacter means the segment has no character numbers, and both keys are
        // left out.
        if (s.firstCharacter >= 0) Add(out, ",\"firstCharacter\":%d,\"characters\":%d", s.firstCharacter, s.characters);
        out += "}";
    }
    Add(out, "],\"dataBits\":%d,\"search\":[", e.dataBits);
    // Groups that were not tried are listed too, told apart by "tried". The numbers go out raw, so
    // readers meet 0 for no version and a negative streamBits for a stream that is too long.
    for (std::size_t i = 0; i < e.groups.size(); ++i) {
        const GroupAttempt& g = e.groups[i];
        Add(out, "%s{\"firstVersion\":%d,\"lastVersion\":%d,\"tried\":%s,\"streamBits\":%d,\"smallestVersion\":%d}",
            i == 0 ? "" : ",", g.firstVersion, g.lastVersion, g.tried ? "true" : "false", g.streamBits,
            g.smallestVersion);
    }
    out += "]";
}

void CodewordsJson(const Explanation& e, std::string& out) {
    Add(out, ",\"codewords\":%d,\"dataCodewords\":%d,\"blocks\":[", e.codewords, e.dataCodewords);
    for (std::size_t i = 0; i < e.blocks.size(); ++i)
        Add(out, "%s{\"count\":%d,\"dataCodewords\":%d,\"eccCodewords\":%d}", i == 0 ? "" : ",", e.blocks[i].blockCount,
            e.blocks[i].dataCodewords, e.blocks[i].eccCodewords);
    out += "],\"blockCodewords\":[";
    // Built by joining strings because a block's hex can be longer than the line buffer of Add.
    for (std::size_t i = 0; i < e.blockCodewords.size(); ++i)
        out += std::string(i == 0 ? "" : ",") + "{\"data\":\"" + HexBytes(e.blockCodewords[i].data, "") +
               "\",\"ecc\":\"" + HexBytes(e.blockCodewords[i].ecc, "") + "\"}";
    out += "],\"interleaved\":\"" + HexBytes(e.sequence, "") + "\"";
    Add(out, ",\"remainderBits\":%d,\"formatWord\":{\"level\":\"%c\",\"mask\":%d,\"bits\":\"%s\"},\"versionWord\":",
        e.remainderBits, LevelLetter(e.level), e.mask, BitString(e.formatWord, FORMAT_WORD_BITS).c_str());
    // The key is written in either case, with null for a symbol that has no version word.
    out += e.versionWord != 0 ? "\"" + BitString(e.versionWord, VERSION_WORD_BITS) + "\"" : "null";
    // Free bits are capacity less use: 16 data codewords and a stream of 100 bits leave 128 - 100
    // = 28.
    Add(out, ",\"room\":{\"freeBits\":%d,\"more\":{", 8 * e.dataCodewords - e.dataBits);
    for (std::size_t i = 0; i < e.room.size(); ++i)
        Add(out, "%s\"%s\":%d", i == 0 ? "" : ",", ModeNames[e.room[i].mode], e.room[i].more);
    Add(out, "},\"highestLevel\":\"%c\"}", LevelLetter(e.highestLevel));
}

}  // namespace

std::string ExplanationText(const Explanation& e, const std::string& refusal) {
    std::string out = VerdictText(e, refusal);
    // Must come before the segment and search parts, which rely on there being at least one group.
    if (e.groups.empty()) {
        Add(out, "nothing more to explain: the library takes texts of 1 to %d bytes\n", TEXT_LENGTH_LIMIT);
        return out;
    }
    TextWayText(e.text, out);
    if (!StagesApply(e, refusal)) return out;
    SegmentsText(e, out);
    SearchText(e, out);
    // Room, codewords and masks describe a finished symbol, so a search that ended without one
    // stops here.
    if (e.version == 0) return out;
    RoomText(e, out);
    CodewordsText(e, out);
    MasksText(e, out);
    return out;
}

std::string ExplanationJson(const Explanation& e, const std::string& refusal) {
    const bool made = Made(e, refusal);
    std::string out = std::string("{\"made\":") + (made ? "true" : "false") + ",";
    // The reason is written only when there is no symbol, and it is escaped because it goes inside
    // a JSON string.
    if (!made) out += "\"refusal\":" + JsonString(refusal) + ",";
    TextWayJson(e.text, out);
    if (!StagesApply(e, refusal)) {
        // Overwrites the comma left by TextWayJson, so the outer object closes properly after the
        // text's part.
        out.back() = '}';
        return out + '\n';
    }
    Add(out, "\"level\":\"%c\",\"requestedVersion\":%d,\"designatorBits\":%d,", LevelLetter(e.level),
        e.requestedVersion, e.designatorBits);
    SegmentsJson(e, out);
    // "foundVersion" is what the search found and "version" what the symbol has, so a strict
    // request that is too small shows a found version beside 0.
    Add(out, ",\"foundVersion\":%d,\"version\":%d", e.foundVersion, made ? e.version : 0);
    if (made) {
        CodewordsJson(e, out);
        out += ",\"masks\":[";
        for (int k = 0; k < 8; ++k)
            Add(out, "%s{\"mask\":%d,\"runs\":%d,\"blocks\":%d,\"finders\":%d,\"balance\":%d,\"total\":%d}",
                k == 0 ? "" : ",", k, e.masks[k].runs, e.masks[k].blocks, e.masks[k].finders, e.masks[k].balance,
                e.masks[k].total);
        // "maskAsked" tells a requested mask from one picked by score, as the arrow's wording does
        // in the text report.
        Add(out, "],\"mask\":%d,\"maskAsked\":%s", e.mask, e.requestedMask >= 0 ? "true" : "false");
    }
    return out + "}\n";
}

}  // namespace zel::cli
