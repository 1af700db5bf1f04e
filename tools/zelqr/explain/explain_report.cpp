#include "explain/explain_report.h"

#include <cstdio>

#include "data/text_reading.h"
#include "symbol.h"

namespace zel::cli {

namespace {

constexpr const char* ModeNames[4] = {"numeric", "alphanumeric", "byte", "kanji"};

// printf into a std::string; the lines here are short.
template <class... Values>
void Add(std::string& out, const char* format, Values... values) {
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    out += line;
}

const GroupAttempt* GroupOfVersion(const Explanation& explanation, int version) {
    for (const GroupAttempt& group : explanation.groups)
        if (version >= group.firstVersion && version <= group.lastVersion) return &group;
    return nullptr;
}

int CodewordsOf(int bits) { return (bits + 7) / 8; }

bool IsAscii(const std::string& bytes) {
    for (char byte : bytes)
        if (static_cast<unsigned char>(byte) >= 0x80) return false;
    return true;
}

// "82 B1", as a dump shows bytes.
std::string HexBytes(const std::string& bytes, const char* separator) {
    std::string hex;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        Add(hex, "%s%02X", i == 0 ? "" : separator, static_cast<unsigned char>(bytes[i]));
    return hex;
}

// Which way the text went to the library, so that its segments can be told from what was typed.
void TextWayText(const PreparedText& text, std::string& out) {
    if (text.converted) {
        out += "text: UTF-8 converted to Shift JIS, each character to the bytes that readers show as it:\n";
        for (const CharacterForm& form : text.forms)
            Add(out, "  %s: %s\n", NameCharacter(form.character).c_str(), HexBytes(form.bytes, " ").c_str());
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

void TextWayJson(const PreparedText& text, std::string& out) {
    Add(out, "\"text\":{\"reading\":\"%s\",\"converted\":%s,\"characters\":[", ReadingName(text.reading),
        text.converted ? "true" : "false");
    for (std::size_t i = 0; i < text.forms.size(); ++i)
        Add(out, "%s{\"character\":\"U+%04X\",\"bytes\":\"%s\"}", i == 0 ? "" : ",",
            static_cast<unsigned>(text.forms[i].character), HexBytes(text.forms[i].bytes, "").c_str());
    out += "]";
    if (text.unconvertible != 0) Add(out, ",\"keptBy\":\"U+%04X\"", static_cast<unsigned>(text.unconvertible));
    out += "},";
}

void SearchText(const Explanation& e, std::string& out) {
    Add(out, "version search at level %c:\n", LevelLetter(e.level));
    for (const GroupAttempt& group : e.groups) {
        Add(out, "  versions %d to %d: ", group.firstVersion, group.lastVersion);
        if (group.streamBits < 0) {
            out += "the stream passes the largest symbol's capacity\n";
        } else if (group.smallestVersion == 0) {
            Add(out, "stream of %d bits (%d codewords); version %d holds only %d data codewords\n", group.streamBits,
                CodewordsOf(group.streamBits), group.lastVersion, group.lastCapacityBits / 8);
        } else if (group.smallestVersion == group.firstVersion) {
            Add(out, "stream of %d bits (%d codewords); smallest version %d\n", group.streamBits,
                CodewordsOf(group.streamBits), group.smallestVersion);
        } else {
            Add(out,
                "stream of %d bits (%d codewords); smallest version %d (version %d holds only %d data codewords)\n",
                group.streamBits, CodewordsOf(group.streamBits), group.smallestVersion, group.smallestVersion - 1,
                group.previousCapacity);
        }
    }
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

void MasksText(const Explanation& e, std::string& out) {
    Add(out, "masks, penalty points by rule (lower is better):\n  %-6s%8s%8s%9s%9s%8s\n", "mask", "runs", "blocks",
        "finders", "balance", "total");
    for (int k = 0; k < 8; ++k) {
        const MaskScore& score = e.masks[k];
        Add(out, "  %-6d%8d%8d%9d%9d%8d", k, score.runs, score.blocks, score.finders, score.balance, score.total);
        if (k == e.mask) out += e.requestedMask < 0 ? "  <- chosen: the first lowest total" : "  <- applied, as asked";
        out += '\n';
    }
}

}  // namespace

std::string ExplanationText(const Explanation& e) {
    std::string out;
    if (e.groups.empty()) return "nothing to explain: the text is empty or longer than the library takes\n";
    TextWayText(e.text, out);
    if (!e.segments.empty()) {
        const GroupAttempt* group = GroupOfVersion(e, e.foundVersion);
        Add(out, "segments for versions %d to %d:\n", group->firstVersion, group->lastVersion);
        if (e.designatorBits != 0)
            Add(out, "  %-13s ECI %d (UTF-8): %d bits\n", "designator", UTF8_ASSIGNMENT, e.designatorBits);
        for (const SegmentSpan& segment : e.segments)
            Add(out, "  %-13s bytes %d to %d (%d): %d bits\n", ModeNames[segment.mode], segment.offset,
                segment.offset + segment.length - 1, segment.length, segment.bits);
        Add(out, "  stream: %d bits, %d codewords\n", e.dataBits, CodewordsOf(e.dataBits));
    }
    SearchText(e, out);
    if (e.version == 0) return out;
    Add(out, "codewords of version %d at level %c: %d in all, %d data, %d error correction\n", e.version,
        LevelLetter(e.level), e.codewords, e.dataCodewords, e.codewords - e.dataCodewords);
    for (const BlockRun& run : e.blocks)
        Add(out, "  %d block%s of %d data and %d error correction codewords\n", run.blockCount,
            run.blockCount == 1 ? "" : "s", run.dataCodewords, run.eccCodewords);
    MasksText(e, out);
    return out;
}

std::string ExplanationJson(const Explanation& e) {
    std::string out = "{";
    TextWayJson(e.text, out);
    Add(out, "\"level\":\"%c\",\"requestedVersion\":%d,\"designatorBits\":%d,\"segments\":[", LevelLetter(e.level),
        e.requestedVersion, e.designatorBits);
    for (std::size_t i = 0; i < e.segments.size(); ++i)
        Add(out, "%s{\"mode\":\"%s\",\"offset\":%d,\"length\":%d,\"bits\":%d}", i == 0 ? "" : ",",
            ModeNames[e.segments[i].mode], e.segments[i].offset, e.segments[i].length, e.segments[i].bits);
    Add(out, "],\"dataBits\":%d,\"search\":[", e.dataBits);
    for (std::size_t i = 0; i < e.groups.size(); ++i) {
        const GroupAttempt& g = e.groups[i];
        Add(out, "%s{\"firstVersion\":%d,\"lastVersion\":%d,\"streamBits\":%d,\"smallestVersion\":%d}",
            i == 0 ? "" : ",", g.firstVersion, g.lastVersion, g.streamBits, g.smallestVersion);
    }
    Add(out, "],\"foundVersion\":%d,\"version\":%d", e.foundVersion, e.version);
    if (e.version != 0) {
        Add(out, ",\"codewords\":%d,\"dataCodewords\":%d,\"blocks\":[", e.codewords, e.dataCodewords);
        for (std::size_t i = 0; i < e.blocks.size(); ++i)
            Add(out, "%s{\"count\":%d,\"dataCodewords\":%d,\"eccCodewords\":%d}", i == 0 ? "" : ",",
                e.blocks[i].blockCount, e.blocks[i].dataCodewords, e.blocks[i].eccCodewords);
        out += "],\"masks\":[";
        for (int k = 0; k < 8; ++k)
            Add(out, "%s{\"mask\":%d,\"runs\":%d,\"blocks\":%d,\"finders\":%d,\"balance\":%d,\"total\":%d}",
                k == 0 ? "" : ",", k, e.masks[k].runs, e.masks[k].blocks, e.masks[k].finders, e.masks[k].balance,
                e.masks[k].total);
        Add(out, "],\"mask\":%d,\"maskAsked\":%s", e.mask, e.requestedMask >= 0 ? "true" : "false");
    }
    return out + "}\n";
}

}  // namespace zel::cli
