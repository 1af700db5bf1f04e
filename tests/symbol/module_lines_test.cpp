#include "symbol/module_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "reference/module_lines.h"
#include "symbol_fixtures.h"

namespace zel {
namespace {

bool LineBitSet(const ModuleLines& lines, int line, int position) {
    return ((lines.words[line / 64][LINE_MARGIN + position] >> (line % 64)) & 1) != 0;
}

// Every word set, so that a word the packing forgets shows.
void Spoil(ModuleLines& lines) {
    for (auto& lane : lines.words)
        for (auto& word : lane) word = ~std::uint64_t{0};
}

// Random colour cells and a random function set that is its own transpose, inside the square
// only: every module of either plane shows in its column line and its row line, the margins and
// the bits past the last line stay 0, on the one-step path of the small sizes and the other, in
// every build of the joins and transposes that the processor offers (LineCode).
TEST(JoinSymmetricPlanes, PutsEveryModuleOfBothPlanesInItsColumnAndItsRow) {
    std::mt19937 random(5);
    for (int v = VERSION_MIN; v <= VERSION_MAX; ++v)
        for (LineCode code : {LineCode::PORTABLE, LineCode::WIDE_VECTORS, LineCode::AFFINE_VECTORS}) {
            SCOPED_TRACE(testing::Message() << "version " << v << " code " << static_cast<int>(code));
            const int size = SymbolSize(v);
            SymbolPlanes planes;
            ClearPlanes(planes, size);
            for (int x = 0; x < size; ++x)
                for (int y = 0; y < size; ++y) {
                    if ((random() & 1) != 0) SetColumnRows(planes.colour, x, y, 1);
                    if (y <= x && (random() & 1) != 0) {
                        SetColumnRows(planes.function, x, y, 1);
                        SetColumnRows(planes.function, y, x, 1);
                    }
                }
            ModuleLines colour, function;
            Spoil(colour);
            Spoil(function);
            JoinSymmetricPlanes(colour, function, planes, size, code);
            const std::pair<const ModuleLines*, const BitSquare*> pairs[2] = {{&colour, &planes.colour},
                                                                              {&function, &planes.function}};
            for (const auto& [lines, square] : pairs) {
                for (int x = 0; x < size; ++x)
                    for (int y = 0; y < size; ++y) {
                        const bool want = ((square->words[y / 64][x] >> (y % 64)) & 1) != 0;
                        ASSERT_EQ(LineBitSet(*lines, x, y), want) << x << "," << y;
                        ASSERT_EQ(LineBitSet(*lines, size + y, x), want) << x << "," << y;
                    }
                for (int w = 0; w < LineLanesInUse(size); ++w)
                    for (int slot = 0; slot < LINE_MARGIN + size + LINE_MARGIN; ++slot) {
                        const bool margin = slot < LINE_MARGIN || slot >= LINE_MARGIN + size;
                        const std::uint64_t past = ~LaneBitsBelow(w, 2 * size);
                        ASSERT_EQ(lines->words[w][slot] & (margin ? ~std::uint64_t{0} : past), 0u) << w << " " << slot;
                    }
            }
        }
}

// Against the lines set module by module from their layout.
TEST(FindModuleBits, NamesTheBitsThatPackingSets) {
    for (int size : {21, 63, 64, 65, 97, 128, 177}) {
        SCOPED_TRACE(size);
        ModuleMatrix matrix{};
        for (int x = 0; x < size; x += 13)
            for (int y = x % 5; y < size; y += 17) {
                matrix[x][y] = CELL_MASKED_DARK;
                ModuleLines lines;
                reference::PackModuleLines(matrix, size, CELL_MASKED_DARK, lines);
                LineBit bits[2];
                FindModuleBits(bits, size, x, y);
                for (const LineBit& b : bits) {
                    ASSERT_NE(lines.words[b.lane][b.slot] & b.bit, 0u) << x << "," << y;
                    lines.words[b.lane][b.slot] &= ~b.bit;
                }
                for (int w = 0; w < LineLanesInUse(size); ++w)
                    for (int slot = 0; slot < 2 * LINE_MARGIN + size; ++slot)
                        ASSERT_EQ(lines.words[w][slot], 0u) << x << "," << y;
                matrix[x][y] = 0;
            }
    }
}

}  // namespace
}  // namespace zel
