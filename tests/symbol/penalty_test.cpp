/*
 * Checks the library's penalty score against a reference that applies the rules module by module,
 * after pinning that reference itself with points worked out by hand. A matrix takes two ways:
 * whole into the reference, and through test::LibraryScore or packed as ModuleLines into the line
 * scorer; the totals must agree. Later tests give the same packed lines to three ScoringCode
 * values, compare rule by rule so that errors cannot cancel out, and add a limit that lets the
 * scoring stop early. The tests share no state: each has its own matrices, and its generators
 * start from set seeds, so a failure can be repeated.
 */
#include "symbol/penalty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reference/function_patterns.h"
#include "reference/masking.h"
#include "reference/module_lines.h"
#include "reference/penalty.h"
#include "symbol/format_info.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

using test::SizeOf;
using test::TestSymbol;

// Scores the line given as 0 and 1 characters with a reference rule.
template <class Rule>
std::int32_t LinePoints(Rule rule, const std::string& line) {
    // The rule sees the line as a function from position to darkness plus a length, so a literal
    // can stand for a row or a column without a matrix. A character other than '1' counts as
    // light. The index is not checked here, so a rule may ask only for positions 0 to size - 1 and
    // must decide by itself what lies beyond the ends.
    return rule([&](int p) { return line[static_cast<size_t>(p)] == '1'; }, static_cast<int>(line.size()));
}

// The generic lambda turns the reference rule into an object that LinePoints can take as its Rule;
// the name of a template alone could not be deduced there.
std::int32_t RunPoints(const std::string& line) {
    return LinePoints([](auto dark, int size) { return reference::RunPoints(dark, size); }, line);
}
std::int32_t FinderPoints(const std::string& line) {
    return LinePoints([](auto dark, int size) { return reference::FinderPoints(dark, size); }, line);
}

void Fill(ModuleMatrix& matrix, int size, std::uint8_t cell) {
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) matrix[x][y] = cell;
}

// A background that scores nothing at side 21. Neighbours in a row or column always differ, so
// there are no runs, no blocks and no three dark modules for a finder pattern. The 221 dark and
// 220 light modules give a light percentage of 49 after truncation, too near 50 for balance
// points. Whatever a test plants on it therefore accounts for the whole change in score.
void Checkerboard(ModuleMatrix& matrix, int size) {
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) matrix[x][y] = (x + y) % 2 == 0 ? 0x01 : 0x00;
}

// The line form's points rule by rule against the rules applied module by module.
void ExpectTheRulesOfTheReference(const ModuleMatrix& matrix, int size) {
    ModuleLines lines;
    // The mask names the cell bits that make a module dark. It has to match what the reference
    // reads from the matrix, or the two sides would score different pictures.
    reference::PackModuleLines(matrix, size, CELL_FUNCTION_DARK | CELL_MASKED_DARK, lines);
    const PenaltyRules rules = ScoreModuleLinesByRule(lines, size);
    const reference::PenaltyParts parts = reference::ScorePenaltyParts(matrix, size);
    // The library gives one sum over columns and rows for runs and for finders, while the
    // reference keeps them apart, so its two halves are added first.
    EXPECT_EQ(rules.runs, parts.columnRuns + parts.rowRuns);
    EXPECT_EQ(rules.blocks, parts.blocks);
    EXPECT_EQ(rules.finders, parts.columnFinders + parts.rowFinders);
    EXPECT_EQ(rules.balance, parts.balance);
}

// Both scores, which must agree; the fast one is returned.
std::int32_t Score(const ModuleMatrix& matrix, int size) {
    // The comparison happens in here, so a caller that drops the result still checks both scorers.
    // A mismatch is recorded without ending the test, which goes on with the library's value.
    const std::int32_t fast = test::LibraryScore(matrix, size);
    EXPECT_EQ(fast, reference::ScorePenalty(matrix, size));
    return fast;
}

TEST(PenaltyScore, ScoresAnAllLightAndAnAllDarkSymbol2098) {
    // One light value and two dark ones, each dark through a different bit, so both colours and
    // both dark bits are covered.
    for (std::uint8_t cell : {0x00, 0x30, 0x01}) {
        ModuleMatrix matrix{};
        Fill(matrix, 21, cell);
        EXPECT_EQ(Score(matrix, 21), 2098) << int{cell};
        const auto parts = reference::ScorePenaltyParts(matrix, 21);
        // Each of the 42 lines is a single run of 21 and scores 21 - 2 = 19, so 42 * 19 = 798. The
        // 20 * 20 overlapping 2 by 2 squares score 3 each, 1200. A light percentage of 100 or 0 is
        // ten steps of five away from 50, at 10 points a step, 100.
        EXPECT_EQ(parts.columnRuns + parts.rowRuns, 798);
        EXPECT_EQ(parts.blocks, 1200);
        EXPECT_EQ(parts.balance, 100);
    }
}

TEST(ReferencePenalty, ScoresRunsOfFiveOrMore) {
    struct Case {
        const char* line;
        std::int32_t points;
    };
    // A run of n modules of either colour scores n - 2 once n reaches 5: 5 gives 3, 6 gives 4, 21
    // gives 19. Two runs of 5 add up to 3 + 3 = 6. The cases that finish in a run matter because
    // the end of the line must close it just as a change of colour does.
    const Case cases[] = {
        {"010111101010101010101", 0},   // a run of 4
        {"010111110101010101010", 3},   // a run of 5
        {"010111111010101010101", 4},   // a run of 6
        {"000000000000000000000", 19},  // one colour
        {"111110101000001010101", 6},   // two runs of 5
        {"101010101010101000000", 4},   // a run of 6 at the end
        {"101010101010101010000", 0},   // a run of 4 at the end
    };
    for (const Case& c : cases) EXPECT_EQ(RunPoints(c.line), c.points) << c.line;
}

TEST(ReferencePenalty, ScoresFinderLikePatternsOnlyWithLightSurroundings) {
    struct Case {
        const char* line;
        std::int32_t points;
    };
    // The pattern 1011101 scores 40 when four light modules lie on at least one side, and what
    // lies beyond the line counts as light, which is why a pattern at position 0 scores. Its outer
    // dark modules must be exactly one wide: in 000010111011 the last dark run is two wide, so the
    // four light modules before it do not help. Three light modules on both sides, as in 1000
    // 1011101 0001, are not enough.
    const Case cases[] = {
        {"000010111010000000000", 40}, {"000010111011000000000", 0},
        {"110010111010000000000", 40}, {"101110100000000000000", 40},
        {"101110110000000000000", 0},  {"000000000000001011101", 40},
        {"000000000000011011101", 0},  {"100010111010001000000", 0},
        {"000010111010000101110", 40},  // light on both sides scores once
    };
    for (const Case& c : cases) EXPECT_EQ(FinderPoints(c.line), c.points) << c.line;
}

// The line scoring sees a line the same way whether it is a row or a column and where it lies.
TEST(PenaltyScore, AgreesWithTheReferenceOnSingleLines) {
    // Every line is 21 characters long, the side of version 1, so the loop over p below stays
    // inside the literal. The places 0, 1, 10 and 20 are both edges, the line next to an edge and
    // the middle.
    const char* lines[] = {"000010111010000000000", "000010111011000000000", "110010111010000000000",
                           "101110100000000000000", "101110110000000000000", "000000000000001011101",
                           "000000000000011011101", "100010111010001000000", "010111110101010101010"};
    for (const char* line : lines)
        for (int at : {0, 1, 10, 20})
            for (bool column : {false, true}) {
                SCOPED_TRACE(testing::Message() << line << " " << at << " " << column);
                ModuleMatrix matrix{};
                Checkerboard(matrix, 21);
                for (int p = 0; p < 21; ++p) {
                    // The planted line uses 0x30 and 0x20 while the checkerboard holds 0x01 and
                    // 0x00, so the crossing lines mix both ways of marking a dark module.
                    const std::uint8_t cell = line[p] == '1' ? 0x30 : 0x20;
                    if (column) matrix[at][p] = cell;
                    else matrix[p][at] = cell;
                }
                Score(matrix, 21);
                // Score has compared the totals of both scorers; this checks in addition that the
                // reference finds in the matrix what it finds in the bare string. A column keeps x
                // at `at`, a row keeps y there.
                const std::int32_t finders =
                    column ? reference::ColumnFinderPoints(matrix, 21, at) : reference::RowFinderPoints(matrix, 21, at);
                EXPECT_EQ(finders, FinderPoints(line));
            }
}

TEST(PenaltyScore, AddsTwelveForAThreeByThreeBlockInACheckerboard) {
    ModuleMatrix matrix{};
    Checkerboard(matrix, 21);
    const std::int32_t plain = Score(matrix, 21);
    EXPECT_EQ(reference::BlockPoints(matrix, 21), 0);
    // The centre and corners of the block are dark already, so only four light modules change.
    // That makes 225 dark and 216 light, a percentage of 48, and the balance still adds nothing.
    for (int x = 9; x < 12; ++x)
        for (int y = 9; y < 12; ++y) matrix[x][y] = 0x01;
    // A 3 by 3 block holds four overlapping 2 by 2 squares, 3 points each.
    EXPECT_EQ(reference::BlockPoints(matrix, 21), 12);
    // The block's middle row and column also join the checkerboard into runs of five.
    EXPECT_EQ(reference::RowRunPoints(matrix, 21, 10) + reference::ColumnRunPoints(matrix, 21, 10), 6);
    EXPECT_EQ(Score(matrix, 21) - plain, 12 + 6);
}

TEST(PenaltyScore, ScoresTheBalanceByTheTruncatedLightPercentage) {
    struct Case {
        int dark;
        std::int32_t points;
    };
    // The light percentage is cut to a whole number, and each full step of five away from 50 costs
    // 10. With 198 dark, 243 of 441 are light, 55.1 becomes 55, one step. With 199 dark, 54.9
    // becomes 54, no step. At the other end 238 dark gives 46 and no step, while 239 gives 45.8,
    // cut to 45, and one step.
    const Case cases[] = {{198, 10}, {199, 0}, {220, 0}, {238, 0}, {239, 10}, {0, 100}, {441, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark);
        ModuleMatrix matrix{};
        // Dark modules scattered by a fixed permutation, so that the other rules vary too.
        std::mt19937 random(static_cast<unsigned>(c.dark));
        std::vector<int> cells(441);
        for (int i = 0; i < 441; ++i) cells[static_cast<size_t>(i)] = i;
        std::shuffle(cells.begin(), cells.end(), random);
        // The first c.dark entries of a permutation are distinct, so exactly that many modules
        // turn dark whatever order the shuffle yields. The expected balance rests on that count
        // alone.
        for (int i = 0; i < c.dark; ++i) {
            const int cell = cells[static_cast<size_t>(i)];
            matrix[cell / 21][cell % 21] = 0x03;
        }
        EXPECT_EQ(reference::BalancePoints(matrix, 21), c.points);
        Score(matrix, 21);
    }
}

TEST(PenaltyScore, GetsSevenHundredTwentyFromTheThreeFinders) {
    for (int version : {1, 2, 10, 40}) {
        SCOPED_TRACE(version);
        ModuleMatrix matrix{};
        const int size = SymbolSize(version);
        reference::DrawFinder(matrix, 0, 0);
        reference::DrawFinder(matrix, size - 7, 0);
        reference::DrawFinder(matrix, 0, size - 7);
        const auto parts = reference::ScorePenaltyParts(matrix, size);
        // Each finder shows 1011101 in its three middle rows and three middle columns, with the
        // symbol's edge or empty modules as light margin: 6 * 40 = 240 a finder, 720 for three.
        EXPECT_EQ(parts.columnFinders + parts.rowFinders, 720);
        Score(matrix, size);
    }
}

TEST(PenaltyScore, ReadsDarknessFromBits0x10And0x01Only) {
    for (std::uint8_t light : {0x00, 0x20, 0x02})
        for (std::uint8_t dark : {0x30, 0x01, 0x03}) {
            ModuleMatrix matrix{};
            Checkerboard(matrix, 21);
            const std::int32_t plain = Score(matrix, 21);
            // The checkerboard's own values pick the replacement, so the picture stays the same
            // and only its encoding changes. A score that moved would mean another bit was read as
            // darkness.
            for (int x = 0; x < 21; ++x)
                for (int y = 0; y < 21; ++y) matrix[x][y] = matrix[x][y] ? dark : light;
            EXPECT_EQ(Score(matrix, 21), plain) << int{light} << " " << int{dark};
        }
}

// Cell values as the builder leaves them, light and dark.
constexpr std::uint8_t BuilderCells[] = {0x00, 0x02, 0x20, 0x01, 0x03, 0x30};

// Random modules with finder-like patterns and light margins planted near edges and anywhere;
// nothing outside the square.
void RandomMatrix(ModuleMatrix& matrix, int size, std::mt19937& random, int darkPerMille) {
    std::uniform_int_distribution<int> perMille(0, 999);
    std::uniform_int_distribution<int> light(0, 2);
    std::uniform_int_distribution<int> darkCell(3, 5);
    // The loop covers the whole matrix, not just the square, because callers pass it
    // uninitialised. Cells outside the square become 0.
    for (int x = 0; x < MATRIX_SIZE; ++x)
        for (int y = 0; y < MATRIX_SIZE; ++y) {
            const bool inside = x < size && y < size;
            const bool dark = perMille(random) < darkPerMille;
            matrix[x][y] = inside ? BuilderCells[dark ? darkCell(random) : light(random)] : 0;
        }
    static constexpr const char* PlantedLines[] = {"00001011101", "10111010000", "0000101110100000", "1011101",
                                                   "000010111011"};
    // Serves twice: as an index into the five planted lines, and modulo 3 for the kind of place.
    // The values 0 to 4 then map to 0, 1, 2, 0, 1, so each end of the line gets two fifths of the
    // patterns and the free placement one fifth.
    std::uniform_int_distribution<int> pick(0, 4);
    std::uniform_int_distribution<int> near(-3, 3);
    std::uniform_int_distribution<int> anywhere(-3, size - 1);
    std::uniform_int_distribution<int> line(0, size - 1);
    for (int n = size / 3; n > 0; --n) {
        const std::string pattern = PlantedLines[pick(random)];
        const int length = static_cast<int>(pattern.size());
        const int other = line(random);
        const int where = pick(random) % 3;
        // Near an end the start is shifted by up to three modules either way, so a pattern can
        // hang over the edge. At side 21 a pattern of 11 aimed at the far end starts between 7 and
        // 13. The overhanging part is dropped in the loop below, leaving cut patterns right at the
        // border.
        const int start = where == 0 ? near(random) : where == 1 ? size - length + near(random) : anywhere(random);
        const bool column = (random() & 1) != 0;
        for (int i = 0; i < length; ++i) {
            const int p = start + i;
            if (p < 0 || p >= size) continue;
            const std::uint8_t cell = pattern[static_cast<size_t>(i)] == '1' ? 0x30 : 0x20;
            if (column) matrix[other][p] = cell;
            else matrix[p][other] = cell;
        }
    }
}

TEST(PenaltyScore, MatchesTheReferenceOnRandomMatrices) {
    std::mt19937 random(2024);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v)
        for (int darkPerMille : {30, 300, 500, 700, 970}) {
            SCOPED_TRACE(testing::Message() << "version " << v << " dark " << darkPerMille);
            const int size = SymbolSize(v);
            ModuleMatrix matrix;
            RandomMatrix(matrix, size, random, darkPerMille);
            ASSERT_EQ(test::LibraryScore(matrix, size), reference::ScorePenalty(matrix, size));
            ExpectTheRulesOfTheReference(matrix, size);
        }
}

// The portable build and, where the processor has AVX2, the wide-vector build of the scoring.
TEST(PenaltyScore, BothBuildsOfTheScoringMatchTheReference) {
    std::mt19937 random(77);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v)
        for (int darkPerMille : {100, 500, 900}) {
            SCOPED_TRACE(testing::Message() << "version " << v << " dark " << darkPerMille);
            const int size = SymbolSize(v);
            ModuleMatrix matrix;
            RandomMatrix(matrix, size, random, darkPerMille);
            // Packed once and given to each build, so a difference between them can only come from
            // the scoring.
            ModuleLines lines;
            reference::PackModuleLines(matrix, size, CELL_FUNCTION_DARK | CELL_MASKED_DARK, lines);
            const std::int32_t expected = reference::ScorePenalty(matrix, size);
            ASSERT_EQ(ScoreModuleLinesWith(ScoringCode::PORTABLE, lines, size), expected);
            ASSERT_EQ(ScoreModuleLinesWith(ScoringCode::WIDE_VECTORS, lines, size), expected);
            ASSERT_EQ(ScoreModuleLinesWith(ScoringCode::TERNARY_VECTORS, lines, size), expected);
        }
    // The calls above run on any processor and must give the right score there too. The notes only
    // tell the reader which code was not exercised; they do not fail the test.
    if (!WideVectorScoringAvailable()) std::printf("note: this processor has no AVX2; only the portable build ran\n");
    if (!TernaryVectorScoringAvailable())
        std::printf("note: this processor has no AVX-512; the ternary build fell back\n");
}

// Finder lines and runs at both ends of the lines and one module in: each row of versions 1 to 11
// holds one, in the matrix and in its transpose, so that both the columns and the rows, those
// scored one row per word included, meet the rules at their edges.
TEST(PenaltyScore, BothBuildsMatchTheReferenceOnPatternsAtTheEndsOfLines) {
    const std::string pieces[] = {"1011101", "01011101",      "00001011101",     "1011101000",      "11111",
                                  "0000010", "1011101011101", "100010111010001", "1000101110100001"};
    constexpr int PIECES = static_cast<int>(std::size(pieces));
    for (int v = 1; v <= 11; ++v)
        for (bool transposed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "version " << v << (transposed ? " transposed" : ""));
            const int size = SymbolSize(v);
            ModuleMatrix matrix{};
            for (int y = 0; y < size; ++y) {
                const std::string& piece = pieces[y % PIECES];
                const int length = static_cast<int>(piece.size());
                // The row number chooses piece, end and inset: 9 rows at the near end, 9 at the
                // far end, then the same 18 moved in by one. In version 5, of side 37, row 27 has
                // piece 0 at the far end with inset 1, so it starts at 37 - 7 - 1 = 29 and leaves
                // module 36 light. The longest piece has 16 modules, so even with the inset it
                // fits into side 21.
                const int inset = (y / (2 * PIECES)) % 2;
                const int start = (y / PIECES) % 2 == 1 ? size - length - inset : inset;
                for (int i = 0; i < length; ++i) {
                    const std::uint8_t cell = piece[static_cast<size_t>(i)] == '1' ? 0x01 : 0x00;
                    if (transposed) matrix[y][start + i] = cell;
                    else matrix[start + i][y] = cell;
                }
            }
            ModuleLines lines;
            reference::PackModuleLines(matrix, size, CELL_FUNCTION_DARK | CELL_MASKED_DARK, lines);
            const std::int32_t expected = reference::ScorePenalty(matrix, size);
            EXPECT_EQ(ScoreModuleLinesWith(ScoringCode::PORTABLE, lines, size), expected);
            EXPECT_EQ(ScoreModuleLinesWith(ScoringCode::WIDE_VECTORS, lines, size), expected);
            EXPECT_EQ(ScoreModuleLinesWith(ScoringCode::TERNARY_VECTORS, lines, size), expected);
            ExpectTheRulesOfTheReference(matrix, size);
        }
}

// With a limit, a score below it is exact and one that reaches it may stop there, at the limit
// or above; each build, at limits around the parts of the score and the score itself.
TEST(PenaltyScore, IsExactBelowTheLimitAndAtLeastTheLimitFromThere) {
    std::mt19937 random(31);
    for (int v : {1, 2, 3, 4, 7, 14, 27, 40})
        for (int darkPerMille : {200, 500, 800}) {
            SCOPED_TRACE(testing::Message() << "version " << v << " dark " << darkPerMille);
            const int size = SymbolSize(v);
            ModuleMatrix matrix;
            RandomMatrix(matrix, size, random, darkPerMille);
            ModuleLines lines;
            reference::PackModuleLines(matrix, size, CELL_FUNCTION_DARK | CELL_MASKED_DARK, lines);
            const auto parts = reference::ScorePenaltyParts(matrix, size);
            const std::int32_t exact = parts.Total();
            // The values exact - 1, exact and exact + 1 fix the boundary: a score equal to the
            // limit counts as having reached it, and only a limit above the score demands the
            // exact value.
            const std::int32_t limits[] = {0,
                                           1,
                                           parts.blocks,
                                           parts.blocks + parts.balance,
                                           exact / 2,
                                           exact - 1,
                                           exact,
                                           exact + 1,
                                           2 * exact,
                                           std::numeric_limits<std::int32_t>::max(),
                                           parts.blocks + parts.balance + parts.columnRuns};
            for (ScoringCode code : {ScoringCode::PORTABLE, ScoringCode::WIDE_VECTORS, ScoringCode::TERNARY_VECTORS})
                for (std::int32_t limit : limits) {
                    const std::int32_t score = ScoreModuleLinesWith(code, lines, size, limit);
                    if (exact < limit) EXPECT_EQ(score, exact) << "limit " << limit;
                    else EXPECT_GE(score, limit) << "limit " << limit;
                }
        }
}

// A low limit saves the work of the lines: the scoring stops before the last lane of lines.
TEST(PenaltyScore, StopsEarlyForALowLimit) {
    std::mt19937 random(5);
    ModuleMatrix matrix;
    RandomMatrix(matrix, 177, random, 500);
    ModuleLines lines;
    reference::PackModuleLines(matrix, 177, CELL_FUNCTION_DARK | CELL_MASKED_DARK, lines);
    const std::int32_t exact = reference::ScorePenalty(matrix, 177);
    for (ScoringCode code : {ScoringCode::PORTABLE, ScoringCode::WIDE_VECTORS, ScoringCode::TERNARY_VECTORS}) {
        // Reaching the limit is not enough here. The result must also stay below the full score,
        // which shows that part of the work was left out; a random symbol of side 177 has points
        // to spare for that.
        const std::int32_t stopped = ScoreModuleLinesWith(code, lines, 177, 1);
        EXPECT_GE(stopped, 1);
        EXPECT_LT(stopped, exact);
    }
}

TEST(ReferencePenalty, ReadsNothingOutsideTheSymbol) {
    std::mt19937 random(9);
    for (int v : {1, 15, 40}) {
        SCOPED_TRACE(v);
        const int size = SymbolSize(v);
        ModuleMatrix matrix;
        RandomMatrix(matrix, size, random, 500);
        const std::int32_t inside = reference::ScorePenalty(matrix, size);
        // The first score was taken with light cells around the symbol. Now they get 0x31, which
        // has both dark bits set, so a rule that looked past the edge would lose the light margin
        // of patterns there or lengthen runs.
        for (int x = 0; x < MATRIX_SIZE; ++x)
            for (int y = 0; y < MATRIX_SIZE; ++y)
                if (x >= size || y >= size) matrix[x][y] = 0x31;
        EXPECT_EQ(reference::ScorePenalty(matrix, size), inside);
    }
}

TEST(PenaltyScore, MatchesTheReferenceOnEveryMaskOfRealSymbols) {
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v) {
        const int level = v % 4;
        // Numeric mode packs three digits into 10 bits, and ten digits are held back to leave room
        // for the mode and length fields. With 16 data codewords this gives 16 * 8 * 3 / 10 = 38,
        // less 10, so 28 digits.
        const int capacityDigits = VersionTable[v].dataCodewordCount[level] * 8 * 3 / 10 - 10;
        std::string digits;
        // Steps of 7 modulo 10 pass through all ten digits before repeating, and the version
        // shifts the start: version 1 begins 1, 8, 5, 2.
        for (int i = 0; i < capacityDigits; ++i) digits.push_back(static_cast<char>('0' + (i * 7 + v) % 10));
        TestSymbol symbol;
        test::StartSymbol(symbol, v, level, test::NumericCodewords(digits, v, level));
        test::LayUnmasked(symbol);
        const int size = SizeOf(symbol);
        for (int mask = 0; mask < 8; ++mask) {
            SCOPED_TRACE(testing::Message() << "version " << v << " mask " << mask);
            // The symbol is laid once and reused for the eight masks. The format bits carry the
            // mask number and count in the score, so they are drawn anew for each mask before
            // scoring.
            reference::ApplyMask(symbol.matrix, size, mask);
            reference::DrawFormatBits(symbol.matrix, size, level, mask);
            ASSERT_EQ(test::LibraryScore(symbol.matrix, size), reference::ScorePenalty(symbol.matrix, size));
        }
    }
}

}  // namespace
}  // namespace zel
