#pragma once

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
};

// One version group's attempt in the version search: its stream and the smallest of its
// versions that holds it.
struct GroupAttempt {
    int firstVersion, lastVersion;
    int streamBits;        // -1 when the stream passed the largest symbol's capacity
    int smallestVersion;   // 0 when none of the group's versions holds the stream
    int lastCapacityBits;  // data bits of the group's largest version at the level
    int previousCapacity;  // data codewords of the version before smallestVersion, 0 when none in the group
};

struct BlockRun {
    int blockCount, dataCodewords, eccCodewords;  // per block
};

struct MaskScore {
    int runs, blocks, finders, balance;  // the four penalty rules, in their order
    int total;                           // the library's own score, which the rules add up to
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
    std::vector<SegmentSpan> segments;
    int dataBits = 0;  // the stream before its terminator and padding, the designator included
    int codewords = 0, dataCodewords = 0;
    std::vector<BlockRun> blocks;
    MaskScore masks[8] = {};
    int mask = -1;  // the one applied
};

// Runs the stages for the prepared text (1 to the library's limit of bytes, no NUL where it is read
// as Shift JIS), read as the encode reads it.
Explanation ExplainEncoding(const PreparedText& text, int level, int version, bool strict, int mask);

}  // namespace zel::cli
