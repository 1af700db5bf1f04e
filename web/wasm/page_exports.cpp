// What the page (web/index.html) shows of how a symbol is made, from the library's own stages:
// the segments of the text, the region of every module (each function pattern, each block's data
// and error correction codewords, the remainder), and the eight masked candidates with each
// penalty rule's points. Only the page's module links this file; the library, its DLLs and the
// package's module do not. It runs the stages as the encode does (src/interface/encode_driver.cpp)
// on buffers of its own, leaving the encoder's state alone, and writes into fixed buffers that
// the page reads in place. The text comes in the package's buffer (js/wasm/buffers.cpp).
#include <cstdint>
#include <cstring>

#include "QrEncoderDll.h"
#include "buffers.h"
#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/text_reading.h"
#include "data/version_search.h"
#include "ecc/codeword_sequence.h"
#include "interface/encode_driver.h"
#include "symbol/format_info.h"
#include "symbol/function_patterns.h"
#include "symbol/mask_choice.h"
#include "symbol/masking.h"
#include "symbol/module_matrix.h"
#include "symbol/module_rows.h"
#include "symbol/penalty.h"
#include "symbol/placement.h"
#include "symbol/version_info.h"
#include "version_table.h"

namespace {

using namespace zel;

constexpr int MODULES = MATRIX_SIZE * MATRIX_SIZE;

// What each module is, as the page colours it.
enum Region : std::uint8_t {
    REGION_FINDER = 1,  // a finder or its separator
    REGION_TIMING,
    REGION_ALIGNMENT,
    REGION_FORMAT,
    REGION_VERSION,
    REGION_DARK_MODULE,
    REGION_DATA,       // a data codeword's bit
    REGION_ECC,        // an error correction codeword's bit
    REGION_REMAINDER,  // a data cell past the last codeword
};

// The page's summary, in int32 words: where each field lies.
enum Field {
    FIELD_VERSION,
    FIELD_SIZE,
    FIELD_LEVEL,
    FIELD_MASK,  // applied: the requested one, or the library's choice
    FIELD_CHOSEN_MASK,
    FIELD_DESIGNATOR_BITS,
    FIELD_STREAM_BITS,  // designator and segments, before the terminator
    FIELD_CODEWORDS,
    FIELD_DATA_CODEWORDS,
    FIELD_BLOCKS,
    FIELD_SEGMENTS,
    FIELD_RULES,                                        // 8 masks x {runs, blocks, finders, balance, total}
    FIELD_SEGMENT_LIST = FIELD_RULES + MASK_COUNT * 5,  // {mode, offset, length, bits} each
    FIELD_COUNT = FIELD_SEGMENT_LIST + 4 * SEGMENT_TABLE_SIZE,
};

struct PageBuffers {
    SegmentTable segments;
    DataBitBuffer data;
    CodewordSequence codewords;
    std::uint8_t blockScratch[BLOCK_LIMIT];
    SymbolPlanes planes;
    SymbolPlanes trial;
    ModuleMatrix matrix;
    std::int32_t summary[FIELD_COUNT];
    std::uint8_t regions[MODULES];  // row by row, as the symbol's modules
    std::uint8_t blocks[MODULES];   // the block of a codeword's module, 0 elsewhere
    std::uint8_t candidates[MASK_COUNT][MODULES];
};

PageBuffers page;

bool InPlane(const BitSquare& square, int x, int y) { return ((square.words[y / 64][x] >> (y % 64)) & 1) != 0; }

int GroupOf(int version) {
    int group = 0;
    while (group + 1 < VERSION_GROUP_COUNT && version >= GroupFirstVersion[group + 1]) ++group;
    return group;
}

void RecordSegments(int version) {
    std::int32_t* out = page.summary + FIELD_SEGMENT_LIST;
    std::int32_t offset = 0;
    for (int i = 0; i < page.segments.count; ++i, out += 4) {
        const int mode = page.segments.modes[i];
        const std::int32_t length = page.segments.lengths[i];
        out[0] = mode;
        out[1] = offset;
        out[2] = length;
        out[3] = SegmentBitLength(mode, length, GroupOf(version));
        offset += length;
    }
    page.summary[FIELD_SEGMENTS] = page.segments.count;
}

// The function patterns part by part, each drawn alone: where two overlap, the alignment pattern
// is shown over the timing line it crosses.
void MarkFunctionRegions(int version, int size) {
    using namespace function_planes;
    const auto mark = [size](const SymbolPlanes& planes, auto regionOf) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (page.regions[y * size + x] == 0 && InPlane(planes.function, x, y))
                    page.regions[y * size + x] = regionOf(x, y);
    };
    ClearPlanes(page.trial, size);
    DrawAlignmentPatterns(page.trial, VersionTable[version], size);
    mark(page.trial, [](int, int) { return REGION_ALIGNMENT; });
    ClearPlanes(page.trial, size);
    DrawTiming(page.trial, size);
    mark(page.trial, [](int, int) { return REGION_TIMING; });
    ClearPlanes(page.trial, size);
    DrawVersionColumns(page.trial, version);
    mark(page.trial, [](int, int) { return REGION_VERSION; });
    ClearPlanes(page.trial, size);
    DrawCorners(page.trial, size);
    const ModuleCell fixed = FixedDarkModule(size);
    mark(page.trial, [fixed](int x, int y) {
        if (x == fixed.x && y == fixed.y) return REGION_DARK_MODULE;
        return x == FORMAT_LINE || y == FORMAT_LINE ? REGION_FORMAT : REGION_FINDER;
    });
}

// Which codeword of the sequence each data cell holds, from the placement itself: twelve
// placements of sequences in which every bit of codeword i is bit k of i + 1 spell out i + 1 in
// each cell (3706 codewords need twelve bits); 0 is a cell past the last codeword.
void MarkCodewordRegions(int version, int size, int level) {
    static std::int16_t codewordOf[MODULES];
    std::memset(codewordOf, 0, sizeof codewordOf);
    const std::int32_t count = VersionTable[version].codewordCount;
    static CodewordSequence spelled;
    spelled.count = count;
    for (int k = 0; (count >> k) != 0; ++k) {
        for (std::int32_t i = 0; i < count; ++i) spelled.bytes[i] = ((i + 1) >> k) & 1 ? 0xFF : 0x00;
        DrawFunctionPlanes(page.trial, version);
        PlaceCodewordBits(page.trial, spelled, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (page.regions[y * size + x] == 0 && InPlane(page.trial.colour, x, y))
                    codewordOf[y * size + x] = static_cast<std::int16_t>(codewordOf[y * size + x] | (1 << k));
    }
    // The sequence: the data codewords a column of blocks at a time (the second group's blocks
    // one longer), then the error correction codewords likewise.
    const BlockGroup& first = VersionTable[version].firstGroup[level];
    const BlockGroup& second = VersionTable[version].secondGroup[level];
    const int blocks = first.blockCount + second.blockCount;
    const int dataCodewords = VersionTable[version].dataCodewordCount[level];
    const int shortData = first.blockCount > 0 ? first.dataCodewordsPerBlock : second.dataCodewordsPerBlock;
    const int shortColumns = shortData * blocks;
    for (int cell = 0; cell < size * size; ++cell) {
        if (page.regions[cell] != 0) continue;
        const int index = codewordOf[cell] - 1;
        if (index < 0) {
            page.regions[cell] = REGION_REMAINDER;
        } else if (index < dataCodewords) {
            page.regions[cell] = REGION_DATA;
            page.blocks[cell] = static_cast<std::uint8_t>(
                index < shortColumns ? index % blocks : first.blockCount + (index - shortColumns));
        } else {
            page.regions[cell] = REGION_ECC;
            page.blocks[cell] = static_cast<std::uint8_t>((index - dataCodewords) % blocks);
        }
    }
}

// Every mask on the laid symbol: its finished symbol and its points by rule.
void RecordCandidates(int size, int level) {
    PenaltyRules rules[MASK_COUNT];
    std::int32_t totals[MASK_COUNT];
    ScoreMaskCandidates(page.planes, size, level, totals);
    ScoreMaskCandidatesByRule(page.planes, size, level, rules);
    for (int k = 0; k < MASK_COUNT; ++k) {
        std::int32_t* out = page.summary + FIELD_RULES + 5 * k;
        out[0] = rules[k].runs;
        out[1] = rules[k].blocks;
        out[2] = rules[k].finders;
        out[3] = rules[k].balance;
        out[4] = totals[k];
        std::memcpy(&page.trial, &page.planes, sizeof page.trial);
        WriteMaskedSymbol(page.matrix, page.trial, size, level, k);
        CopyModuleRows(page.matrix, size, page.candidates[k]);
    }
    page.summary[FIELD_CHOSEN_MASK] = ChooseMask(page.planes, size, level);
}

}  // namespace

extern "C" {

// Runs the stages for the first `length` bytes of the text buffer as zelQrEncoder_EncodeBytes
// with the same arguments would; returns the symbol's size, or 0 where it would make none.
__attribute__((export_name("zelqrPage_Explain"))) std::int32_t zelqrPage_Explain(std::int32_t level,
                                                                                 std::int32_t version,
                                                                                 std::int32_t allowGrowth,
                                                                                 std::int32_t mask, std::int32_t length,
                                                                                 std::int32_t options) {
    const char* text = zelqrWasm_TextBuffer();
    if (level < 0 || level >= LEVEL_COUNT || version < 0 || version > VERSION_MAX || mask < MASK_AUTOMATIC ||
        mask >= MASK_COUNT || length < 1 || length > TEXT_LENGTH_LIMIT ||
        (options & ~(ZELQR_NO_KANJI | ZELQR_UTF8_ECI)) != 0)
        return 0;
    const TextReading reading{options == 0, (options & ZELQR_UTF8_ECI) != 0};
    std::memset(page.summary, 0, sizeof page.summary);
    const std::int32_t found = FindSmallestVersion(version, level, text, length, reading, page.segments, page.data);
    const std::int32_t used = found == 0 ? 0 : DecideVersion(version, found, allowGrowth);
    if (used == 0) return 0;
    const int size = SymbolSize(used);
    const VersionRecord& record = VersionTable[used];
    page.summary[FIELD_VERSION] = used;
    page.summary[FIELD_SIZE] = size;
    page.summary[FIELD_LEVEL] = level;
    page.summary[FIELD_DESIGNATOR_BITS] = DesignatorBits(reading);
    page.summary[FIELD_STREAM_BITS] = page.data.bitCount;
    page.summary[FIELD_CODEWORDS] = record.codewordCount;
    page.summary[FIELD_DATA_CODEWORDS] = record.dataCodewordCount[level];
    page.summary[FIELD_BLOCKS] = record.firstGroup[level].blockCount + record.secondGroup[level].blockCount;
    RecordSegments(used);

    CompleteDataCodewords(page.data, record.dataCodewordCount[level]);
    page.codewords.count = record.codewordCount;
    std::memset(page.codewords.bytes, 0, static_cast<std::size_t>(record.codewordCount));
    BuildCodewordSequence(page.data.bytes, used, level, page.codewords, page.blockScratch);
    DrawFunctionPlanes(page.planes, used);
    PlaceCodewordBits(page.planes, page.codewords, size);
    RecordCandidates(size, level);
    page.summary[FIELD_MASK] = mask >= 0 ? mask : page.summary[FIELD_CHOSEN_MASK];

    std::memset(page.regions, 0, sizeof page.regions);
    std::memset(page.blocks, 0, sizeof page.blocks);
    MarkFunctionRegions(used, size);
    MarkCodewordRegions(used, size, level);
    return size;
}

__attribute__((export_name("zelqrPage_Summary"))) std::int32_t* zelqrPage_Summary(void) { return page.summary; }
__attribute__((export_name("zelqrPage_Regions"))) std::uint8_t* zelqrPage_Regions(void) { return page.regions; }
__attribute__((export_name("zelqrPage_Blocks"))) std::uint8_t* zelqrPage_Blocks(void) { return page.blocks; }
// Candidate k's modules, row by row.
__attribute__((export_name("zelqrPage_Candidate"))) std::uint8_t* zelqrPage_Candidate(std::int32_t k) {
    return page.candidates[k < 0 || k >= MASK_COUNT ? 0 : k];
}
}
