#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/text_conversion.h"

namespace zel::cli {

// What the library's own stages make of a text, run on the tool's buffers: the same segments,
// version and masks as the encode, without asking the six exported functions, which cannot tell.
// Not for concurrent use: the stages' buffers are the tool's one static set.

struct SegmentSpan {
    int mode;    // 0 numeric, 1 alphanumeric, 2 byte, 3 Kanji
    int offset;  // first byte of the text it covers
    int length;  // bytes covered
    int bits;    // with its mode and count indicators
    // The typed characters it covers, where they are not the bytes (text converted to Shift JIS,
    // UTF-8 as it is); -1 and 0 where they are.
    int firstCharacter = -1;
    int characters = 0;
};

// One version group in the version search: its stream and the smallest of its versions that
// holds it. The search stops at the first group with such a version; the groups after it are
// built only to be shown.
struct GroupAttempt {
    int firstVersion, lastVersion;
    bool tried;            // the search reached this group
    int streamBits;        // -1 when the stream passed the largest symbol's capacity
    int smallestVersion;   // 0 when none of the group's versions holds the stream
    int smallestCapacity;  // data codewords of smallestVersion at the level, 0 when none
    int lastCapacityBits;  // data bits of the group's largest version at the level
    int previousCapacity;  // data codewords of the version before smallestVersion, 0 when none in the group
};

struct BlockRun {
    int blockCount, dataCodewords, eccCodewords;  // per block
};

// One block's codewords, as the interleaved sequence holds them.
struct CodewordBlock {
    std::vector<std::uint8_t> data, ecc;
};

struct MaskScore {
    int runs, blocks, finders, balance;  // the four penalty rules, in their order
    int total;                           // the library's own score, which the rules add up to
};

// How many characters of one of the text's modes fit after it, in the symbol's version.
struct ModeRoom {
    int mode;
    int more;
};

struct Explanation {
    PreparedText text;       // the bytes as the library is given them, and how it reads them
    int designatorBits = 0;  // before the first segment: the ECI designator of UTF-8, or none
    int level = 0;
    int requestedVersion = 0;
    int requestedMask = -1;
    std::vector<GroupAttempt> groups;  // from the group of the requested version up
    int foundVersion = 0;              // the library's search; 0 when the text fits nowhere
    int version = 0;                   // the symbol's, after -v and --strict-version; 0 for none
    // The found version's group, or the last group tried when the text fits nowhere.
    std::vector<SegmentSpan> segments;
    int dataBits = 0;  // the segments' stream, the designator included, before its terminator and padding
    int codewords = 0, dataCodewords = 0;
    std::vector<BlockRun> blocks;
    std::vector<CodewordBlock> blockCodewords;  // block by block, in the order of their runs
    std::vector<std::uint8_t> sequence;         // every block interleaved, as the symbol holds them
    int remainderBits = 0;                      // the light data cells after the sequence
    MaskScore masks[8] = {};
    int mask = -1;               // the one applied
    int formatWord = 0;          // 15 bits: the level and the mask applied, with their error correction
    int versionWord = 0;         // 18 bits from version 7 on, 0 below
    std::vector<ModeRoom> room;  // each mode of the segments, in their order
    int highestLevel = -1;       // the strongest level that holds the text in the version
};

// Runs the stages for the prepared text (1 to the library's limit of bytes, no NUL where it is read
// as Shift JIS), read as the encode reads it.
Explanation ExplainEncoding(const PreparedText& text, int level, int version, bool strict, int mask);

}  // namespace zel::cli
