// The penalty score on bit-packed lines, 64 lines per word operation;
// tests/reference/penalty.h applies the four rules module by module, and the tests compare
// the two on real symbols and on random matrices.
#include "symbol/penalty.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <type_traits>
#include <utility>

#include "processor_features.h"
#include "word_lanes.h"

#if ZEL_WIDE_VECTOR_SCORING
#include <immintrin.h>
#endif

namespace zel {

namespace {

// The rules' word loops handle several positions per operation in GCC's and Clang's vector
// types, so that they need no vectoriser. The baseline build takes two words, one SSE2 register;
// the AVX2 build four.
using TwoWords = std::uint64_t __attribute__((vector_size(16)));

template <class Words>
constexpr int STEP = sizeof(Words) / sizeof(std::uint64_t);

// Positions p .. p + STEP - 1 of a line.
template <class Words>
[[gnu::always_inline]] inline Words At(const std::uint64_t* line, int p) {
    Words v;
    std::memcpy(&v, line + p, sizeof v);
    return v;
}

// All bits set in the lanes i >= first; for a constant `first`, a constant.
template <class Words>
Words LanesFrom(int first) {
    Words v{};
    for (int i = 0; i < STEP<Words>; ++i) v[i] = i >= first ? ~std::uint64_t{0} : 0;
    return v;
}

// Set bits of the vectors added, counted with carry-save adders: four vectors at a time go into
// two bit-sliced digits (ones, twos), and only their carries of weight four take a byte count.
// A tally takes one lane, at most MATRIX_SIZE / 2 steps: at most 23 byte counts of up to 8 in
// `fours` and 6 in `singles`, so no byte overflows.
template <class Words>
struct Tally {
    Words ones{};
    Words twos{};
    Words singles{};  // byte counts of weight one
    Words fours{};    // and of weight four

    // Carry-save adder: s + 2 carry = s + b + c, bit by bit.
    [[gnu::always_inline]] static Words Carry(Words& s, Words b, Words c) {
        const Words u = s ^ b;
        const Words carry = (s & b) | (u & c);
        s = u ^ c;
        return carry;
    }
    void Add(Words v) { singles += ByteCounts(v); }
    void Add2(Words a, Words b) {
        const Words twosA = Carry(ones, a, b);
        fours += ByteCounts(twos & twosA);
        twos ^= twosA;
    }
    void Add4(Words a, Words b, Words c, Words d) {
        const Words twosA = Carry(ones, a, b);
        const Words twosB = Carry(ones, c, d);
        fours += ByteCounts(Carry(twos, twosA, twosB));
    }
    // Every bit added, as four 16-bit sums: the low two of the low halves of the words, the
    // high two of the high halves. Clang leaves it out of the AVX2 build's flattening
    // otherwise, and passes the vectors through memory.
    [[gnu::always_inline]] std::uint64_t Sums() const {
        constexpr std::uint64_t EVEN_BYTES = 0x00FF00FF00FF00FF;
        const Words bytes = singles + ByteCounts(ones) + (ByteCounts(twos) << 1);
        const Words pairs = (bytes & EVEN_BYTES) + ((bytes >> 8) & EVEN_BYTES) +
                            (((fours & EVEN_BYTES) + ((fours >> 8) & EVEN_BYTES)) << 2);
        std::uint64_t sums = 0;
        for (int i = 0; i < STEP<Words>; ++i) sums += pairs[i];
        return sums;
    }
    std::int32_t Total() const { return static_cast<std::int32_t>((Sums() * 0x0001000100010001) >> 48); }
};

// Steps first, first + STEP, .. below end, four at a time and the rest one by one; step(k)
// gives its marks for each tally. The empty asm hides k's steady stride from the compilers,
// which would otherwise carry a four's loaded words into the next four and spill them.
template <class Words, class StepMarks, class AddOne, class AddFour>
void ForSteps(int first, int end, StepMarks step, AddOne addOne, AddFour addFour) {
    constexpr int S = STEP<Words>;
    int k = first;
    for (; k + 3 * S < end; k += 4 * S) {
        asm("" : "+r"(k));
        addFour(step(k), step(k + S), step(k + 2 * S), step(k + 3 * S));
    }
    for (; k < end; k += S) addOne(step(k));
}

// Marks of rules 1 and 3 at the positions k .. k + STEP - 1 of the lines of one lane.
template <class Words>
struct LineMarks {
    Words runs, finders;
};

// Words made once per lane, at the same slots as the line's, so that each step reads a few of
// them instead of making them again: from the colour changes between neighbours, changes in
// either of two neighbouring pairs and in each of three, and the dark modules among three in a
// row. Aligned, so that each step's store is one whole line of the cache.
struct LaneWords {
    alignas(64) std::uint64_t changeInTwo[LINE_SLOTS];     // p, p + 1, p + 2 not all equal
    alignas(64) std::uint64_t changesInThree[LINE_SLOTS];  // p .. p + 3 alternate
    alignas(64) std::uint64_t darkOfThree[LINE_SLOTS];     // one of p .. p + 2 is dark
};

// Rule 1: a run of r >= 5 equal modules from k has its windows of five equal modules at
// k .. k + r - 5; marking each position that has a window at most two before it marks
// k .. k + r - 3, the run's r - 2 points. The windows of two runs in one line lie at least five
// apart, so no position is marked for two runs. Windows only start at 0 .. windowEnd - 1, that is
// size - 5: the first step leaves out those before 0 (FIRST), and the steps at k = windowEnd + d,
// d from -1, those from windowEnd on (LAST). A symbol's size is 4 v + 17, so the steps, multiples
// of two or four, reach windowEnd - 1 exactly.
// Rule 3: the margins and the bits past the last line are light, so every neighbour test is a
// plain AND. The pattern with its light ends, 0 1011101 0, runs from k - 1 to k + 7: module k
// dark and a change of colour between each pair of neighbours but k + 2 .. k + 4. Those two ends
// are already light, so four light modules before it or after it need only k - 4 .. k - 2 or
// k + 8 .. k + 10 light as well. A pattern cannot start past size - 7, since its last dark module
// would lie in the light margin; FINDERS leaves rule 3 out of the steps past it.
enum class Edge { NONE, FIRST, LAST };

template <class Words, Edge EDGE, bool FINDERS>
LineMarks<Words> MarkLines(const std::uint64_t* line, const LaneWords& lane, int k, int d) {
    auto two = [&lane, k](int j) { return At<Words>(&lane.changeInTwo[LINE_MARGIN], k + j); };
    // Changes within the windows of five from k - 2, k - 1 and k.
    Words before2 = two(-2) | two(0);
    Words before1 = two(-1) | two(1);
    Words at = two(0) | two(2);
    if constexpr (EDGE == Edge::FIRST) {
        before2 |= ~LanesFrom<Words>(2);
        before1 |= ~LanesFrom<Words>(1);
    } else if constexpr (EDGE == Edge::LAST) {
        before2 |= LanesFrom<Words>(2 - d);
        before1 |= LanesFrom<Words>(1 - d);
        at |= LanesFrom<Words>(-d);
    }
    LineMarks<Words> marks{~(before2 & before1 & at), Words{}};
    if constexpr (FINDERS) {
        const Words changes =
            At<Words>(&lane.changesInThree[LINE_MARGIN], k - 1) & At<Words>(&lane.changesInThree[LINE_MARGIN], k + 4);
        const Words darkBefore = At<Words>(&lane.darkOfThree[LINE_MARGIN], k - 4);
        const Words darkAfter = At<Words>(&lane.darkOfThree[LINE_MARGIN], k + 8);
        marks.finders = At<Words>(line, k) & changes & ~two(2) & ~(darkBefore & darkAfter);
    }
    return marks;
}

// Rules 1 and 3 on the lines of one lane added to `points`, bits past the last line included: the
// caller takes their points off. The tallies are local, so that their words stay in registers:
// the loads from the lines could otherwise alias them.
template <class Words>
void AddLinePoints(const std::uint64_t* line, int size, const LaneWords& lane, PenaltyRules& points) {
    constexpr int S = STEP<Words>;
    const int windowEnd = size - 4;
    Tally<Words> runs;
    Tally<Words> finders;
    auto addOne = [&](LineMarks<Words> m) {
        runs.Add(m.runs);
        finders.Add(m.finders);
    };
    addOne(MarkLines<Words, Edge::FIRST, true>(line, lane, 0, 0));
    ForSteps<Words>(
        S, windowEnd - 1, [&](int k) { return MarkLines<Words, Edge::NONE, true>(line, lane, k, 0); }, addOne,
        [&](LineMarks<Words> m0, LineMarks<Words> m1, LineMarks<Words> m2, LineMarks<Words> m3) {
            runs.Add4(m0.runs, m1.runs, m2.runs, m3.runs);
            // A line's patterns start at least six apart, so two steps' marks never share a bit.
            finders.Add2(m0.finders | m1.finders, m2.finders | m3.finders);
        });
    // Marks reach size - 3 = windowEnd + 1 at most; no pattern starts in these last steps.
    for (int d = -1; d < 2; d += S) runs.Add(MarkLines<Words, Edge::LAST, false>(line, lane, windowEnd + d, d).runs);
    points.runs += runs.Total();
    points.finders += 40 * finders.Total();
}

// Rules 1 and 3 on rows of a symbol of at most 64 modules, one row per word: bit x of position y
// of lane 0 is module (x, y), so masked to the columns' bits a word of lane 0 is a row with bit x
// its module x, and light past its end. Worth it for the few rows of a lane of rows that a
// position-by-position pass would step through as slowly as a full lane. The marks of the rows
// at y .. y + STEP - 1, row words past the last row giving size - 2 points each.
template <class Words>
[[gnu::always_inline]] inline LineMarks<Words> MarkRows(const ModuleLines& lines, int size, int y) {
    const Words x = At<Words>(&lines.words[0][LINE_MARGIN], y) & (Words{} + LaneBitsBelow(0, size));
    const Words after1 = x >> 1;
    // Windows of five equal modules from x, marked with the two after each.
    const Words changes = x ^ after1;
    const Words changeInTwo = changes | changes >> 1;
    const Words windows = ~(changeInTwo | changeInTwo >> 2) & (Words{} + LaneBitsBelow(0, size - 4));
    // 1011101 from x with light modules at x - 1 and x + 7, and four light before or after.
    const Words before1 = x << 1;
    const Words pattern = x & x >> 2 & x >> 3 & x >> 4 & x >> 6 & ~(before1 | after1 | x >> 5 | x >> 7);
    const Words darkBefore2 = before1 | x << 2;
    const Words darkAfter2 = x | after1;
    const Words darkAfter4 = darkAfter2 | darkAfter2 >> 2;
    const Words finders = pattern & ~((darkBefore2 | darkBefore2 << 2) & darkAfter4 >> 7);
    return LineMarks<Words>{windows | windows << 1 | windows << 2, finders};
}

// Rules 1 and 3 on the rows first .. size - 1 by MarkRows, added to `points`.
template <class Words>
void AddRowPoints(const ModuleLines& lines, int size, int first, PenaltyRules& points) {
    constexpr int S = STEP<Words>;
    auto step = [&](int y) { return MarkRows<Words>(lines, size, y); };
    Tally<Words> runs;
    Tally<Words> finders;
    ForSteps<Words>(
        first, size, step,
        [&](LineMarks<Words> m) {
            runs.Add(m.runs);
            finders.Add(m.finders);
        },
        [&](LineMarks<Words> m0, LineMarks<Words> m1, LineMarks<Words> m2, LineMarks<Words> m3) {
            runs.Add4(m0.runs, m1.runs, m2.runs, m3.runs);
            finders.Add4(m0.finders, m1.finders, m2.finders, m3.finders);
        });
    const int pastLast = (S - (size - first) % S) % S;
    points.runs += runs.Total() - pastLast * (size - 2);
    points.finders += 40 * finders.Total();
}

// Rule 4 from the truncated percentage of light modules.
std::int32_t BalancePoints(std::int32_t dark, int size) {
    const std::int32_t total = size * size;
    const std::int32_t lightPercent = 100 * (total - dark) / total;
    const std::int32_t deviation = lightPercent >= 50 ? lightPercent - 50 : 50 - lightPercent;
    return 10 * (deviation / 5);
}

// Blocks and dark modules of one lane.
struct BlockCounts {
    std::int32_t blocks, dark;
};

// Blocks and dark modules of the steps from row 0, each step's given by step(y) as {blocks,
// dark}. A block starts in rows 0 .. size - 2; row size - 1 only adds its dark modules.
template <class Words, class Step>
BlockCounts CountBlocksAndDark(Step step, int size) {
    Tally<Words> blocks;
    Tally<Words> dark;
    ForSteps<Words>(
        0, size - 1, step,
        [&](auto m) {
            blocks.Add(m.blocks);
            dark.Add(m.dark);
        },
        [&](auto m0, auto m1, auto m2, auto m3) {
            blocks.Add4(m0.blocks, m1.blocks, m2.blocks, m3.blocks);
            dark.Add4(m0.dark, m1.dark, m2.dark, m3.dark);
        });
    dark.Add(step(size - 1).dark);
    return {blocks.Total(), dark.Total()};
}

// The same for a lane of at most 32 columns, in one tally: the dark modules in the high halves.
template <class Words, class Step>
BlockCounts CountBlocksAndDarkInHalves(Step step, int size) {
    Tally<Words> paired;
    auto pair = [&](int y) {
        const auto m = step(y);
        return m.blocks | m.dark << 32;
    };
    ForSteps<Words>(
        0, size - 1, pair, [&](Words v) { paired.Add(v); },
        [&](Words v0, Words v1, Words v2, Words v3) { paired.Add4(v0, v1, v2, v3); });
    paired.Add(step(size - 1).dark << 32);
    const std::uint64_t sums = paired.Sums();
    return {static_cast<std::int32_t>((sums & 0xFFFF) + ((sums >> 16) & 0xFFFF)),
            static_cast<std::int32_t>(((sums >> 32) & 0xFFFF) + (sums >> 48))};
}

// Which lanes hold columns: all but the last of them have a next lane of columns.
enum class Columns { NONE, NEXT_LANE, LAST_LANE };

// Makes the lane words of lane w, slots -4 .. size + 2, which the steps of LinePoints read (the
// line's margins are light), and for a lane of columns counts rules 2 and 4 on the way, on the
// row bits of the positions, bit x of position y being module (x, y). A block at (x, y) needs
// rows y and y + 1 equal at x and at x + 1, and row y equal at x and x + 1; bit 63 looks at bit 0
// of the next lane. The last lane of columns leaves out the bits past them.
template <class Words, Columns COLUMNS>
BlockCounts MakeLaneWords(const ModuleLines& lines, int w, int size, LaneWords& out) {
    constexpr int S = STEP<Words>;
    constexpr bool LAST = COLUMNS == Columns::LAST_LANE;
    const std::uint64_t* line = &lines.words[w][LINE_MARGIN];
    const std::uint64_t* next = &lines.words[COLUMNS == Columns::NEXT_LANE ? w + 1 : w][LINE_MARGIN];
    const Words valid = Words{} + (LAST ? LaneBitsBelow(w, size - 1) : ~std::uint64_t{0});
    const Words inSymbol = Words{} + (LAST ? LaneBitsBelow(w, size) : ~std::uint64_t{0});
    struct Marks {
        Words blocks, dark;
    };
    auto step = [&](int p) {
        const Words a = At<Words>(line, p);
        const Words b = At<Words>(line, p + 1);
        const Words c = At<Words>(line, p + 2);
        const Words changes = a ^ b;
        const Words changesNext = b ^ c;
        const Words changesAfter = c ^ At<Words>(line, p + 3);
        const Words changeInTwo = changes | changesNext;
        const Words changesInThree = changes & changesNext & changesAfter;
        const Words darkOfThree = a | b | c;
        std::memcpy(&out.changeInTwo[LINE_MARGIN + p], &changeInTwo, sizeof changeInTwo);
        std::memcpy(&out.changesInThree[LINE_MARGIN + p], &changesInThree, sizeof changesInThree);
        std::memcpy(&out.darkOfThree[LINE_MARGIN + p], &darkOfThree, sizeof darkOfThree);
        // Changes down at x + 1 and the modules at x + 1, bit 63 from the next lane.
        Words changesRight = changes >> 1;
        Words right = a >> 1;
        if constexpr (COLUMNS == Columns::NEXT_LANE) {
            const Words aNext = At<Words>(next, p);
            changesRight |= (aNext ^ At<Words>(next, p + 1)) << 63;
            right |= aNext << 63;
        }
        // A change down at x, down at x + 1 or across from x ends a block at x.
        return Marks{valid & ~(changes | changesRight | (a ^ right)), a & inSymbol};
    };
    BlockCounts counts{0, 0};
    int p = -4;
    if constexpr (COLUMNS != Columns::NONE) {
        for (; p < 0; p += S) step(p);
        counts = LAST && size - 64 * w <= 32 ? CountBlocksAndDarkInHalves<Words>(step, size)
                                             : CountBlocksAndDark<Words>(step, size);
        p = size - 1 + S;
    }
    for (; p < size + 3; p += S) step(p);
    return counts;
}

// Makes the words of lane w and adds the points of its blocks, and once the last lane of
// columns has counted its dark modules, the balance. Called twice, Clang would leave it out of
// the AVX2 build's flattening and build it for the baseline.
template <class Words>
[[gnu::always_inline]] inline void AddLaneWords(const ModuleLines& lines, int w, int size, LaneWords& lane,
                                                PenaltyRules& points, std::int32_t& dark) {
    const int columnLanes = ColumnLanesInUse(size);
    BlockCounts counts{0, 0};
    if (w + 1 < columnLanes) counts = MakeLaneWords<Words, Columns::NEXT_LANE>(lines, w, size, lane);
    else if (w + 1 == columnLanes) counts = MakeLaneWords<Words, Columns::LAST_LANE>(lines, w, size, lane);
    else MakeLaneWords<Words, Columns::NONE>(lines, w, size, lane);
    points.blocks += 3 * counts.blocks;
    dark += counts.dark;
    if (w + 1 == columnLanes) points.balance = BalancePoints(dark, size);
}

// Each lane adds its lines' points and, for columns, its blocks' points. The words of the next
// lane are made before the lines of this one read theirs, which by then have left the store
// queue. Every rule adds a non-negative amount, so the score can stop at the first lane that
// finds it at the limit, its rules' points then only partly added. The bits past the last line
// are light lines, one run of `size` modules each, whose size - 2 points the last lane takes off
// again.
template <class Words>
PenaltyRules ScoreLanes(const ModuleLines& lines, int size, std::int32_t limit) {
    // Up to 64 modules the second lane holds rows alone, fewer than 64: scored one row per word
    // after the first lane, which is full. LinePoints stays called once: Clang would leave it out
    // of the AVX2 build's flattening otherwise.
    const bool rowWords = LineLanesInUse(size) == 2 && size <= 64;
    const int lanes = rowWords ? 1 : LineLanesInUse(size);
    PenaltyRules points{0, 0, 0, 0};
    std::int32_t dark = 0;
    LaneWords lane[2];
    AddLaneWords<Words>(lines, 0, size, lane[0], points, dark);
    for (int w = 0; w < lanes; ++w) {
        if (points.Total() >= limit) return points;
        if (w + 1 < lanes) AddLaneWords<Words>(lines, w + 1, size, lane[(w + 1) % 2], points, dark);
        AddLinePoints<Words>(&lines.words[w][LINE_MARGIN], size, lane[w % 2], points);
    }
    if (rowWords) AddRowPoints<Words>(lines, size, 64 - size, points);
    else points.runs -= (64 * lanes - 2 * size) * (size - 2);
    return points;
}

// All bits set in the slots i with lo <= p + i <= hi; for constant arguments, a constant.
template <class Words>
[[gnu::always_inline]] inline Words SlotsWithin(int p, int lo, int hi) {
    Words v{};
    for (int i = 0; i < STEP<Words>; ++i) v[i] = p + i >= lo && p + i <= hi ? ~std::uint64_t{0} : 0;
    return v;
}

// Calls f(k) for k = 0, STEP, 2 STEP, .. below END, each k a constant.
template <class Words, int END, class F>
[[gnu::always_inline]] inline void ForEachStep(F f) {
    constexpr int S = STEP<Words>;
    [&]<int... I>(std::integer_sequence<int, I...>) { (f(I * S), ...); }
    (std::make_integer_sequence<int, (END + S - 1) / S>{});
}

#if ZEL_WIDE_VECTOR_SCORING
// ByteCounts in place by a table of the sixteen nibbles' counts, one byte shuffle per nibble: AVX2
// has the shuffle, the baseline does not. By reference, as a baseline caller may not pass AVX2
// vectors by value.
[[gnu::target("avx2")]] inline void CountNibblesByTable(FourWords& v) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1, 2,
                                           2, 3, 2, 3, 3, 4);
    constexpr std::uint64_t NIBBLES = 0x0F0F0F0F0F0F0F0F;
    const __m256i low = reinterpret_cast<__m256i>(v & NIBBLES);
    const __m256i high = reinterpret_cast<__m256i>((v >> 4) & NIBBLES);
    v = reinterpret_cast<FourWords>(_mm256_add_epi8(_mm256_shuffle_epi8(table, low), _mm256_shuffle_epi8(table, high)));
}
#endif

// ByteCounts, by the nibble table in the AVX2 build.
template <class Words>
[[gnu::always_inline]] inline Words CountsPerByte(Words v) {
#if ZEL_WIDE_VECTOR_SCORING
    if constexpr (STEP<Words> == 4) {
        CountNibblesByTable(v);
        return v;
    }
#endif
    return ByteCounts(v);
}

// Set bits of the vectors of a list, as 16-bit sums: the vectors go into a bit-sliced counter,
// whose digits are counted once each at the end. The counter starts at 0, which folds away.
// Each byte counts at most 8 N bits, N below 32.
template <class Words, int N>
[[gnu::always_inline]] inline Words SixteenBitSums(const Words (&v)[N]) {
    constexpr int DIGITS = std::bit_width(unsigned{N});
    static_assert(N < 32);
    Words digits[DIGITS]{};
    auto add = [&digits](int d, Words carry) __attribute__((always_inline)) {
        for (; d < DIGITS; ++d) {
            const Words next = digits[d] & carry;
            digits[d] ^= carry;
            carry = next;
        }
    };
    // Four at a time through carry-save adders, the rest one by one.
    int i = 0;
    if constexpr (N >= 4) {
        for (; i + 4 <= N; i += 4) {
            const Words twosA = Tally<Words>::Carry(digits[0], v[i], v[i + 1]);
            const Words twosB = Tally<Words>::Carry(digits[0], v[i + 2], v[i + 3]);
            add(2, Tally<Words>::Carry(digits[1], twosA, twosB));
        }
    }
    for (; i < N; ++i) add(0, v[i]);
    Words bytes = CountsPerByte(digits[0]);
    for (int d = 1; d < DIGITS; ++d) bytes += CountsPerByte(digits[d]) << d;
    constexpr std::uint64_t EVEN_BYTES = 0x00FF00FF00FF00FF;
    return (bytes & EVEN_BYTES) + ((bytes >> 8) & EVEN_BYTES);
}

// The sum of every 16-bit field of a vector, which must stay below 65536.
template <class Words>
[[gnu::always_inline]] inline std::int32_t SumOfFields(Words v) {
    std::uint64_t sum = 0;
    for (int i = 0; i < STEP<Words>; ++i) sum += v[i];
    return static_cast<std::int32_t>((sum * 0x0001000100010001) >> 48);
}

// The score of a symbol of at most 37 modules, versions 1 to 5, whose columns all lie in lane 0:
// every rule of lane 0 in one pass with its few steps unrolled, each neighbour's word loaded
// again rather than stored, the edges constant masks; the rows of lane 1, if any, one per word.
// The same marks as MarkLines and MakeLaneWords give.
template <class Words, int SIZE>
[[gnu::always_inline]] inline std::int32_t ScoreSmallSymbol(const ModuleLines& lines) {
    constexpr int S = STEP<Words>;
    constexpr bool PAIRED = SIZE <= 32;  // blocks in the low halves, dark modules in the high
    const std::uint64_t* line = &lines.words[0][LINE_MARGIN];
    auto at = [line](int p) __attribute__((always_inline)) { return At<Words>(line, p); };
    auto changes = [&](int p) __attribute__((always_inline)) { return at(p) ^ at(p + 1); };
    auto changeInTwo = [&](int p) __attribute__((always_inline)) { return changes(p) | changes(p + 1); };
    // A change within the window of five from p, or no such window.
    auto changeInFive = [&](int p) __attribute__((always_inline)) {
        return changeInTwo(p) | changeInTwo(p + 2) | ~SlotsWithin<Words>(p, 0, SIZE - 5);
    };
    auto changesInThree = [&](int p) __attribute__((always_inline)) {
        return changes(p) & changes(p + 1) & changes(p + 2);
    };
    auto darkOfThree = [&](int p) __attribute__((always_inline)) { return at(p) | at(p + 1) | at(p + 2); };

    constexpr int RUN_STEPS = (SIZE - 2 + S - 1) / S;     // marks at 0 .. size - 3
    constexpr int FINDER_STEPS = (SIZE - 6 + S - 1) / S;  // patterns from 0 .. size - 7
    constexpr int GROUP = 5 / S + 1;                      // steps whose patterns never share a bit
    constexpr int ROW_STEPS = (SIZE + S - 1) / S;
    constexpr int FIRST_ROW = 2 * SIZE <= 64 ? SIZE : 64 - SIZE;  // the rows of lane 1, by MarkRows
    constexpr int ROW_WORD_STEPS = (SIZE - FIRST_ROW + S - 1) / S;
    constexpr int FINDER_GROUPS = (FINDER_STEPS + GROUP - 1) / GROUP;
    Words runs[RUN_STEPS + ROW_WORD_STEPS];
    Words finders[FINDER_GROUPS + ROW_WORD_STEPS]{};
    Words blocks[ROW_STEPS];
    Words dark[PAIRED ? 1 : ROW_STEPS];
    ForEachStep<Words, SIZE - 2>([&](int k) __attribute__((always_inline)) {
        runs[k / S] = ~(changeInFive(k - 2) & changeInFive(k - 1) & changeInFive(k));
    });
    ForEachStep<Words, SIZE - 6>([&](int k) __attribute__((always_inline)) {
        const Words beforeOrAfter = ~(darkOfThree(k - 4) & darkOfThree(k + 8));
        finders[k / S / GROUP] |=
            at(k) & changesInThree(k - 1) & changesInThree(k + 4) & ~changeInTwo(k + 2) & beforeOrAfter;
    });
    if constexpr (ROW_WORD_STEPS > 0) {
        ForEachStep<Words, SIZE - FIRST_ROW>([&](int i) __attribute__((always_inline)) {
            const LineMarks<Words> m = MarkRows<Words>(lines, SIZE, FIRST_ROW + i);
            runs[RUN_STEPS + i / S] = m.runs;
            finders[FINDER_GROUPS + i / S] = m.finders;
        });
    }
    const Words columns = Words{} + LaneBitsBelow(0, SIZE);
    ForEachStep<Words, SIZE>([&](int y) __attribute__((always_inline)) {
        const Words a = at(y);
        const Words c = changes(y);
        const Words valid = (Words{} + LaneBitsBelow(0, SIZE - 1)) & SlotsWithin<Words>(y, 0, SIZE - 2);
        blocks[y / S] = valid & ~(c | c >> 1 | (a ^ a >> 1));
        if constexpr (PAIRED) blocks[y / S] |= (a & columns) << 32;
        else dark[y / S] = a & columns;
    });
    constexpr std::uint64_t LOW_HALVES = 0x00000000FFFFFFFF;
    const Words blockSums = SixteenBitSums(blocks);
    const Words darkSums = PAIRED ? blockSums >> 32 : SixteenBitSums(dark);
    const Words points =
        SixteenBitSums(runs) + 40 * SixteenBitSums(finders) + 3 * (PAIRED ? blockSums & LOW_HALVES : blockSums);
    std::int32_t score = SumOfFields(points) + BalancePoints(SumOfFields(darkSums), SIZE);
    // Light lines past the last: the bits past line 2 size - 1 of lane 0, the words past the last
    // row.
    constexpr int LIGHT_LINES = 2 * SIZE <= 64 ? 64 - 2 * SIZE : S * ROW_WORD_STEPS - (SIZE - FIRST_ROW);
    return score - LIGHT_LINES * (SIZE - 2);
}

// Every helper inlined: a step's marks, two vectors, would otherwise pass through memory. Versions
// 1 to 5 also have a build each with their size a constant, which unrolls their few steps and folds
// the edges' masks; SIZE 0 takes the size given.
template <int SIZE>
[[gnu::flatten]] std::int32_t ScoreLanesPortably(const ModuleLines& lines, int size, std::int32_t limit) {
    if constexpr (SIZE == 0) return ScoreLanes<TwoWords>(lines, size, limit).Total();
    else return ScoreSmallSymbol<TwoWords, SIZE>(lines);
}

#if ZEL_WIDE_VECTOR_SCORING
// The same code compiled for AVX2, whose registers hold four words where the baseline's hold
// two.
template <int SIZE>
[[gnu::target("avx2"), gnu::flatten]] std::int32_t ScoreLanesWithWideVectors(const ModuleLines& lines, int size,
                                                                             std::int32_t limit) {
    if constexpr (SIZE == 0) return ScoreLanes<FourWords>(lines, size, limit).Total();
    else return ScoreSmallSymbol<FourWords, SIZE>(lines);
}

// The AVX2 code with AVX-512 VL and BW: three-operand logic in one instruction, 32 registers.
template <int SIZE>
[[gnu::target("avx2,avx512f,avx512vl,avx512bw"), gnu::flatten]] std::int32_t ScoreLanesWithTernaryLogic(
    const ModuleLines& lines, int size, std::int32_t limit) {
    if constexpr (SIZE == 0) return ScoreLanes<FourWords>(lines, size, limit).Total();
    else return ScoreSmallSymbol<FourWords, SIZE>(lines);
}

// The eight mask candidates' words at one position of a lane, candidate k in lane k.
using CandidateWords = std::uint64_t __attribute__((vector_size(64)));

// Each lane's bytes summed into the lane. By reference, as a baseline caller may not pass the
// vector by value.
[[gnu::target("avx512f,avx512bw")]] inline CandidateWords LaneSums(const CandidateWords& v) {
    return reinterpret_cast<CandidateWords>(_mm512_sad_epu8(reinterpret_cast<__m512i>(v), _mm512_setzero_si512()));
}

// ByteCounts by a table of the sixteen nibbles' counts, one byte shuffle per nibble.
[[gnu::target("avx512f,avx512bw")]] inline CandidateWords CountBytesByTable(const CandidateWords& v) {
    // The sixteen counts in every 16-byte part, within which the shuffle looks up: nibbles 0 to 7
    // in the even words, 8 to 15 in the odd.
    constexpr std::uint64_t LOW = 0x0302020102010100, HIGH = 0x0403030203020201;
    const auto table = reinterpret_cast<__m512i>(CandidateWords{LOW, HIGH, LOW, HIGH, LOW, HIGH, LOW, HIGH});
    constexpr std::uint64_t NIBBLES = 0x0F0F0F0F0F0F0F0F;
    const __m512i low = reinterpret_cast<__m512i>(v & NIBBLES);
    const __m512i high = reinterpret_cast<__m512i>((v >> 4) & NIBBLES);
    return reinterpret_cast<CandidateWords>(
        _mm512_add_epi8(_mm512_shuffle_epi8(table, low), _mm512_shuffle_epi8(table, high)));
}

// ScoreMaskCandidateLines: the lines of one lane for the eight candidates, a vector of their words
// per position, at the slots -CANDIDATE_LEAD .. size + CANDIDATE_TRAIL - 1, light outside the
// symbol: the farthest reads are 4 before a position and 12 past the last one marked, which may
// lie 3 past the symbol.
constexpr int CANDIDATE_LEAD = 4;
constexpr int CANDIDATE_TRAIL = 16;
constexpr int CANDIDATE_SLOTS = CANDIDATE_LEAD + MATRIX_SIZE + CANDIDATE_TRAIL;

#define ZEL_CANDIDATE_TARGET gnu::target("avx2,avx512f,avx512vl,avx512bw"), gnu::always_inline

// One ternary-logic instruction: bit 4 a + 2 b + c of TABLE is the result for those bits of a, b
// and c (a alone is 0xF0, b 0xCC, c 0xAA).
template <int TABLE>
[[ZEL_CANDIDATE_TARGET]] inline CandidateWords Ternary(CandidateWords a, CandidateWords b, CandidateWords c) {
    return reinterpret_cast<CandidateWords>(_mm512_ternarylogic_epi64(
        reinterpret_cast<__m512i>(a), reinterpret_cast<__m512i>(b), reinterpret_cast<__m512i>(c), TABLE));
}

// Carry-save adder in two instructions: s + 2 carry = s + b + c, bit by bit.
[[ZEL_CANDIDATE_TARGET]] inline CandidateWords CarrySave(CandidateWords& s, CandidateWords b, CandidateWords c) {
    const CandidateWords carry = Ternary<0xE8>(s, b, c);  // the majority
    s = Ternary<0x96>(s, b, c);                           // the parity
    return carry;
}

// VPOPCNTQ, the set bits of each lane. Written out, as the helpers around it are built for
// AVX-512 BW alone and inline into both one-pass scorers, and compilers refuse an intrinsic of a
// wider target there; only the scorer chosen where the processor has VPOPCNTDQ reaches it.
[[ZEL_CANDIDATE_TARGET]] inline CandidateWords LanePopcounts(CandidateWords v) {
    __m512i counts;
    __asm__("vpopcntq %1, %0" : "=v"(counts) : "v"(reinterpret_cast<__m512i>(v)));
    return reinterpret_cast<CandidateWords>(counts);
}

// The set bits of each lane of v, times 2^SHIFT (at most 8), added to that lane of `total`: by
// VPOPCNTQ with POPCOUNT, else byte counts by table, shifted within their bytes, then each lane's
// bytes summed.
template <int SHIFT, bool POPCOUNT>
[[ZEL_CANDIDATE_TARGET]] inline void AddLaneCounts(CandidateWords& total, CandidateWords v) {
    if constexpr (POPCOUNT) {
        total += LanePopcounts(v) << SHIFT;
    } else {
        const CandidateWords bytes = CountBytesByTable(v);
        total += LaneSums(SHIFT == 0 ? bytes : bytes << SHIFT);
    }
}

// Carry-save digits of weight one, two and four kept bit-sliced across all the lanes of lines;
// the carries of weight eight, from eight vectors, or of four, from four at the edges, counted
// into each lane's total at once, by VPOPCNTQ with POPCOUNT.
template <bool POPCOUNT>
struct CandidateTally {
    CandidateWords ones{}, twos{}, fours{}, total{};

    [[ZEL_CANDIDATE_TARGET]] CandidateWords Fours(const CandidateWords* v) {
        const CandidateWords twosA = CarrySave(ones, v[0], v[1]);
        const CandidateWords twosB = CarrySave(ones, v[2], v[3]);
        return CarrySave(twos, twosA, twosB);
    }
    [[ZEL_CANDIDATE_TARGET]] void Add4(const CandidateWords (&v)[4]) { AddLaneCounts<2, POPCOUNT>(total, Fours(v)); }
    [[ZEL_CANDIDATE_TARGET]] void Add8(const CandidateWords (&v)[8]) {
        const CandidateWords foursA = Fours(v);
        const CandidateWords foursB = Fours(v + 4);
        AddLaneCounts<3, POPCOUNT>(total, CarrySave(fours, foursA, foursB));
    }
    // Two vectors: weight two counted at once.
    [[ZEL_CANDIDATE_TARGET]] void Add2(CandidateWords a, CandidateWords b) {
        AddLaneCounts<1, POPCOUNT>(total, CarrySave(ones, a, b));
    }
    // The digits' counts weighted: by table within their bytes (at most 8 + 16 + 32), then
    // summed once.
    [[ZEL_CANDIDATE_TARGET]] CandidateWords Count() const {
        if constexpr (POPCOUNT)
            return total + LanePopcounts(ones) + (LanePopcounts(twos) << 1) + (LanePopcounts(fours) << 2);
        const CandidateWords bytes =
            CountBytesByTable(ones) + (CountBytesByTable(twos) << 1) + (CountBytesByTable(fours) << 2);
        return total + LaneSums(bytes);
    }
};

// Lane w of the eight candidates into `line`, whose margins are already light: the colour XOR the
// period outside the function lines, a period's words in registers, then the format cells in
// which the candidates differ.
[[ZEL_CANDIDATE_TARGET]] inline void MaskCandidateLane(CandidateWords* line, const MaskCandidateLines& in, int w,
                                                       int size) {
    const std::uint64_t* colour = &in.colour->words[w][LINE_MARGIN];
    CandidateWords* out = line + CANDIDATE_LEAD;
    if (in.flips != nullptr) {
        const std::uint64_t(*flips)[MASK_COUNT] = in.flips + size * w;
        for (int p = 0; p < size; ++p) {
            std::memcpy(&out[p], flips[p], sizeof out[p]);
            out[p] ^= CandidateWords{} + colour[p];
        }
        return;
    }
    CandidateWords period[MASK_PERIOD];
    for (int i = 0; i < MASK_PERIOD; ++i) std::memcpy(&period[i], in.periods[w][i], sizeof period[i]);
    const std::uint64_t* function = &in.function->words[w][LINE_MARGIN];
    int p = 0;
    for (; p + MASK_PERIOD <= size; p += MASK_PERIOD)
#pragma GCC unroll 12
        for (int i = 0; i < MASK_PERIOD; ++i)
            out[p + i] = Ternary<0xD2>(CandidateWords{} + colour[p + i], CandidateWords{} + function[p + i], period[i]);
    for (int i = 0; p + i < size; ++i)
        out[p + i] = Ternary<0xD2>(CandidateWords{} + colour[p + i], CandidateWords{} + function[p + i], period[i]);
    for (int e = 0; e < in.formatCount; ++e) {
        const CandidateFormatBit& cell = in.format[e];
        if (cell.lane != w) continue;
        out[cell.slot - LINE_MARGIN] ^= reinterpret_cast<CandidateWords>(
            _mm512_maskz_set1_epi64(static_cast<__mmask8>(cell.candidates), static_cast<long long>(cell.bit)));
    }
}

// Rules 1 and 3 at positions k0 .. k0 + 3, as MarkLines: `window` carries the changes within the
// windows of five from k0 - 2 and k0 - 1 in and those from k0 + 2 and k0 + 3 out. With EDGE the
// windows past size - 5 are left out; patterns cannot start past size - 7, where their last dark
// module would be light. The four positions' patterns, at most three apart, never share a bit.
template <bool EDGE>
[[ZEL_CANDIDATE_TARGET]] inline void MarkCandidateLines(const CandidateWords* line, CandidateWords (&changes)[3],
                                                        int k0, int size, CandidateWords (&window)[2],
                                                        CandidateWords* runs, CandidateWords& finders) {
    finders = CandidateWords{};
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        const int k = k0 + j;
        const CandidateWords change = line[k + 3] ^ line[k + 4];
        CandidateWords inFive = Ternary<0xFE>(changes[0], changes[1], changes[2]) | change;
        changes[0] = changes[1];
        changes[1] = changes[2];
        changes[2] = change;
        if constexpr (EDGE) inFive |= CandidateWords{} + (k <= size - 5 ? 0 : ~std::uint64_t{0});
        runs[j] = Ternary<0x7F>(window[0], window[1], inFive);
        window[0] = window[1];
        window[1] = inFive;
        // 1011101 from k with light modules at k - 1 and k + 7, and three more before or after.
        const CandidateWords pattern = Ternary<0x80>(Ternary<0x10>(line[k], line[k + 1], line[k - 1]),
                                                     Ternary<0x80>(line[k + 2], line[k + 3], line[k + 4]),
                                                     Ternary<0x04>(line[k + 5], line[k + 6], line[k + 7]));
        const CandidateWords darkBefore = Ternary<0xFE>(line[k - 4], line[k - 3], line[k - 2]);
        const CandidateWords darkAfter = Ternary<0xFE>(line[k + 8], line[k + 9], line[k + 10]);
        finders |= Ternary<0x70>(pattern, darkBefore, darkAfter);
    }
}

// Rules 2 and 4 at rows k0 .. k0 + 3 of a lane of columns, as MakeLaneWords: blocks within `valid`,
// bit 63 looking at bit 0 of `next`, the next lane's line, and dark modules within `inSymbol`.
// With EDGE the blocks past row size - 2 are left out; the rows past the symbol are light.
template <bool EDGE>
[[ZEL_CANDIDATE_TARGET]] inline void MarkCandidateColumns(const CandidateWords* line, const CandidateWords* next,
                                                          CandidateWords valid, CandidateWords inSymbol, int k0,
                                                          int size, CandidateWords* blocks, CandidateWords* dark) {
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        const int k = k0 + j;
        const CandidateWords a = line[k], c = a ^ line[k + 1];
        const CandidateWords right = (a >> 1) | (next[k] << 63);
        const CandidateWords changesRight = Ternary<0xF6>(c >> 1, next[k] << 63, next[k + 1] << 63);
        blocks[j] = Ternary<0x02>(Ternary<0xF6>(c, a, right), changesRight, valid);
        if constexpr (EDGE) blocks[j] &= CandidateWords{} + (k <= size - 2 ? ~std::uint64_t{0} : 0);
        dark[j] = a & inSymbol;
    }
}

// Rules 1 and 3 over one lane: eight positions a step while no window edge is near, then four.
template <class Tally>
[[ZEL_CANDIDATE_TARGET]] inline void AddCandidateLines(const CandidateWords* line, int size, Tally& runs,
                                                       Tally& finders) {
    CandidateWords window[2] = {~CandidateWords{}, ~CandidateWords{}};  // no window before position 0
    CandidateWords changes[3] = {line[0] ^ line[1], line[1] ^ line[2], line[2] ^ line[3]};
    CandidateWords marks[8], found[2];
    int k0 = 0;
    for (; k0 + 7 <= size - 5; k0 += 8) {
        MarkCandidateLines<false>(line, changes, k0, size, window, marks, found[0]);
        MarkCandidateLines<false>(line, changes, k0 + 4, size, window, marks + 4, found[1]);
        runs.Add8(marks);
        finders.Add2(found[0], found[1]);
    }
    for (; k0 < size; k0 += 4) {
        MarkCandidateLines<true>(line, changes, k0, size, window, marks, found[0]);
        runs.Add4(reinterpret_cast<CandidateWords(&)[4]>(marks));
        finders.Add2(found[0], CandidateWords{});
    }
}

// Rules 2 and 4 over one lane of columns, eight rows a step and then four.
template <class Tally>
[[ZEL_CANDIDATE_TARGET]] inline void AddCandidateColumns(const CandidateWords* line, const CandidateWords* next,
                                                         std::uint64_t validBits, std::uint64_t inSymbolBits, int size,
                                                         Tally& blocks, Tally& dark) {
    const CandidateWords valid = CandidateWords{} + validBits, inSymbol = CandidateWords{} + inSymbolBits;
    CandidateWords blockMarks[8], darkMarks[8];
    int k0 = 0;
    for (; k0 + 7 <= size - 2; k0 += 8) {
        MarkCandidateColumns<false>(line, next, valid, inSymbol, k0, size, blockMarks, darkMarks);
        MarkCandidateColumns<false>(line, next, valid, inSymbol, k0 + 4, size, blockMarks + 4, darkMarks + 4);
        blocks.Add8(blockMarks);
        dark.Add8(darkMarks);
    }
    for (; k0 < size; k0 += 4) {
        MarkCandidateColumns<true>(line, next, valid, inSymbol, k0, size, blockMarks, darkMarks);
        blocks.Add4(reinterpret_cast<CandidateWords(&)[4]>(blockMarks));
        dark.Add4(reinterpret_cast<CandidateWords(&)[4]>(darkMarks));
    }
}

// Rules 1 and 3 on the rows first .. size - 1 of a symbol of at most 64 modules, as MarkRows does
// them, one row per vector: bit x of position y of lane 0 is module (x, y). The few rows of a
// second lane cost less so than a pass over all of its positions.
template <class Tally>
[[ZEL_CANDIDATE_TARGET]] inline void AddCandidateRows(const CandidateWords* line, int first, int size, Tally& runs,
                                                      Tally& finders) {
    const CandidateWords columns = CandidateWords{} + LaneBitsBelow(0, size);
    const CandidateWords windowStarts = CandidateWords{} + LaneBitsBelow(0, size - 4);
    for (int y0 = first; y0 < size; y0 += 4) {
        CandidateWords runMarks[4], finderMarks[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const CandidateWords x = y0 + j < size ? line[y0 + j] & columns : CandidateWords{};
            const CandidateWords after1 = x >> 1;
            const CandidateWords changes = x ^ after1;
            const CandidateWords changeInTwo = changes | changes >> 1;
            const CandidateWords windows = Ternary<0x02>(changeInTwo, changeInTwo >> 2, windowStarts);
            runMarks[j] = Ternary<0xFE>(windows, windows << 1, windows << 2);
            const CandidateWords before1 = x << 1;
            const CandidateWords pattern = Ternary<0x80>(x, x >> 2, x >> 3) & Ternary<0x80>(x >> 4, x >> 6, x) &
                                           ~(Ternary<0xFE>(before1, after1, x >> 5) | x >> 7);
            const CandidateWords darkBefore2 = before1 | x << 2;
            const CandidateWords darkAfter2 = x | after1;
            const CandidateWords darkAfter4 = darkAfter2 | darkAfter2 >> 2;
            finderMarks[j] = Ternary<0x70>(pattern, darkBefore2 | darkBefore2 << 2, darkAfter4 >> 7);
        }
        runs.Add4(runMarks);
        finders.Add4(finderMarks);
    }
}

// The eight scores, lane by lane: the next lane masked before this one's points, for the bits 63
// of its blocks; rules 1 and 3 and rules 2 and 4 in passes of their own, whose tallies then stay in
// registers. The bits past the last line are light lines, size - 2 points each, taken off as in
// ScoreLanes. Counted by VPOPCNTQ with POPCOUNT.
template <bool POPCOUNT>
[[ZEL_CANDIDATE_TARGET]] inline void ScoreCandidateLines(const MaskCandidateLines& in, int size,
                                                         std::int32_t (&scores)[MASK_COUNT]) {
    const int lanes = LineLanesInUse(size);
    const int columnLanes = ColumnLanesInUse(size);
    const int slots = CANDIDATE_LEAD + size + CANDIDATE_TRAIL;
    CandidateWords lines[2][CANDIDATE_SLOTS];
    // One lane of lines needs one buffer: its blocks' bits 63 lie past the symbol and are not read.
    for (int b = 0; b < (lanes > 1 ? 2 : 1); ++b) {
        for (int s = 0; s < CANDIDATE_LEAD; ++s) lines[b][s] = CandidateWords{};
        for (int s = CANDIDATE_LEAD + size; s < slots; ++s) lines[b][s] = CandidateWords{};
    }
    CandidateTally<POPCOUNT> runs, finders, blocks, dark;
    MaskCandidateLane(lines[0], in, 0, size);
    // Up to 64 modules a second lane holds rows alone, fewer than 64: those rows one per vector.
    const bool rowWords = lanes == 2 && size <= 64;
    if (rowWords) {
        AddCandidateLines(lines[0] + CANDIDATE_LEAD, size, runs, finders);
        AddCandidateColumns(lines[0] + CANDIDATE_LEAD, lines[0] + CANDIDATE_LEAD, LaneBitsBelow(0, size - 1),
                            LaneBitsBelow(0, size), size, blocks, dark);
        AddCandidateRows(lines[0] + CANDIDATE_LEAD, 64 - size, size, runs, finders);
    }
    for (int w = 0; w < (rowWords ? 0 : lanes); ++w) {
        const CandidateWords* line = lines[w % 2];
        CandidateWords* next = lanes > 1 ? lines[(w + 1) % 2] : lines[0];
        if (w + 1 < lanes) MaskCandidateLane(next, in, w + 1, size);
        AddCandidateLines(line + CANDIDATE_LEAD, size, runs, finders);
        if (w < columnLanes) {
            const bool last = w + 1 == columnLanes;
            AddCandidateColumns(line + CANDIDATE_LEAD, next + CANDIDATE_LEAD,
                                last ? LaneBitsBelow(w, size - 1) : ~std::uint64_t{0},
                                last ? LaneBitsBelow(w, size) : ~std::uint64_t{0}, size, blocks, dark);
        }
    }
    const CandidateWords points = runs.Count() + 40 * finders.Count() + 3 * blocks.Count();
    const CandidateWords darkCounts = dark.Count();
    // The row vectors past the last row are light: size - 2 points each, as the light lines.
    const std::int32_t lightLines = rowWords ? (4 - (2 * size - 64) % 4) % 4 : 64 * lanes - 2 * size;
    for (int k = 0; k < MASK_COUNT; ++k)
        scores[k] = static_cast<std::int32_t>(points[k]) +
                    BalancePoints(static_cast<std::int32_t>(darkCounts[k]), size) - lightLines * (size - 2);
}

[[gnu::target("avx2,avx512f,avx512vl,avx512bw"), gnu::flatten]] void ScoreCandidateLinesWithTernaryLogic(
    const MaskCandidateLines& in, int size, std::int32_t (&scores)[MASK_COUNT]) {
    ScoreCandidateLines<false>(in, size, scores);
}

[[gnu::target("avx2,avx512f,avx512vl,avx512bw"), gnu::flatten]] void ScoreCandidateLinesWithLanePopcounts(
    const MaskCandidateLines& in, int size, std::int32_t (&scores)[MASK_COUNT]) {
    ScoreCandidateLines<true>(in, size, scores);
}

#undef ZEL_CANDIDATE_TARGET
#endif

}  // namespace

bool ScoreMaskCandidateLines(ScoringCode code, const MaskCandidateLines& candidates, int size,
                             std::int32_t (&scores)[MASK_COUNT]) {
    assert(size >= SymbolSize(1) && size <= MATRIX_SIZE && size % 4 == 1);
#if ZEL_WIDE_VECTOR_SCORING
    if (code == ScoringCode::LANE_POPCOUNTS && LanePopcountScoringAvailable()) {
        ScoreCandidateLinesWithLanePopcounts(candidates, size, scores);
        return true;
    }
    if (code >= ScoringCode::TERNARY_VECTORS && TernaryVectorScoringAvailable()) {
        ScoreCandidateLinesWithTernaryLogic(candidates, size, scores);
        return true;
    }
#endif
    static_cast<void>(code);
    static_cast<void>(candidates);
    static_cast<void>(size);
    static_cast<void>(scores);
    return false;
}

bool WideVectorScoringAvailable() {
#if ZEL_WIDE_VECTOR_SCORING
    return ProcessorHasAvx2();
#else
    return false;
#endif
}

bool TernaryVectorScoringAvailable() {
#if ZEL_WIDE_VECTOR_SCORING
    return ProcessorHasAvx2() && ProcessorHasAvx512();
#else
    return false;
#endif
}

bool LanePopcountScoringAvailable() { return TernaryVectorScoringAvailable() && ProcessorHasLanePopcount(); }

std::int32_t ScoreModuleLinesWith(ScoringCode code, const ModuleLines& lines, int size, std::int32_t limit) {
    assert(size >= SymbolSize(1) && size <= MATRIX_SIZE && size % 4 == 1);
#if ZEL_WIDE_VECTOR_SCORING
    if (code >= ScoringCode::TERNARY_VECTORS && TernaryVectorScoringAvailable())
        return WithSizeConstant<SIZE_SCORED_VERSIONS>(size, [&](auto constant) {
            return ScoreLanesWithTernaryLogic<decltype(constant)::value>(lines, size, limit);
        });
    if (code != ScoringCode::PORTABLE && WideVectorScoringAvailable())
        return WithSizeConstant<SIZE_SCORED_VERSIONS>(size, [&](auto constant) {
            return ScoreLanesWithWideVectors<decltype(constant)::value>(lines, size, limit);
        });
#endif
    static_cast<void>(code);
    return WithSizeConstant<SIZE_SCORED_VERSIONS>(
        size, [&](auto constant) { return ScoreLanesPortably<decltype(constant)::value>(lines, size, limit); });
}

// The lanes' passes of every size, baseline build: the rules apart cost a few additions more than
// the total, and --explain and the tests read them for one symbol at a time.
[[gnu::flatten]] PenaltyRules ScoreModuleLinesByRule(const ModuleLines& lines, int size) {
    assert(size >= SymbolSize(1) && size <= MATRIX_SIZE && size % 4 == 1);
    return ScoreLanes<TwoWords>(lines, size, std::numeric_limits<std::int32_t>::max());
}

}  // namespace zel
