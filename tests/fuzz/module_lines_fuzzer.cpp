// The symbol's bit lines against the plain form: JoinSymmetricPlanes in each LineCode (portable,
// AVX2, AVX-512 with GFNI; a code the processor lacks falls back), from column bitmaps of any
// size, against the lines set module by module from a matrix of the same cells. The colour cells
// are the input's bits, reused from the start where it runs out; the function cells are its own
// transpose, as every symbol's function plane is, from the bits read the other way.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "reference/module_lines.h"
#include "symbol/module_lines.h"
#include "symbol/module_matrix.h"
#include "version_table.h"

namespace {

using namespace zel;

ModuleMatrix matrix;
SymbolPlanes planes;
ModuleLines colour, function, plainColour, plainFunction;

// Bit i of the input, taken cyclically; every bit 0 where there is no input.
bool InputBit(const std::vector<std::uint8_t>& bytes, std::size_t i) {
    if (bytes.empty()) return false;
    return ((bytes[(i / 8) % bytes.size()] >> (i % 8)) & 1) != 0;
}

// The lanes in use of the fast and the plain lines, margins included, word by word.
void CompareLines(const std::string& what, const ModuleLines& fast, const ModuleLines& plain, int size) {
    for (int w = 0; w < LineLanesInUse(size); ++w)
        for (int slot = 0; slot < LINE_MARGIN + size + LINE_MARGIN; ++slot) {
            const std::string where = what + ", lane " + std::to_string(w) + " slot " + std::to_string(slot);
            zel::test::CompareNumbers(where.c_str(), static_cast<long long>(fast.words[w][slot]),
                                      static_cast<long long>(plain.words[w][slot]));
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::int32_t version = input.ConsumeIntegralInRange(VERSION_MIN, VERSION_MAX);
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    const int side = SymbolSize(version);

    std::memset(matrix, 0, sizeof matrix);
    ClearPlanes(planes, side);
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y) {
            const auto cell = static_cast<std::size_t>(side * x + y);
            if (InputBit(bytes, cell)) {
                matrix[x][y] |= CELL_DATA_DARK;
                SetColumnRows(planes.colour, x, y, 1);
            }
            if (y <= x && InputBit(bytes, 7 * cell + 3)) {
                matrix[x][y] |= CELL_FUNCTION;
                matrix[y][x] |= CELL_FUNCTION;
                SetColumnRows(planes.function, x, y, 1);
                SetColumnRows(planes.function, y, x, 1);
            }
        }
    reference::PackModuleLines(matrix, side, CELL_DATA_DARK, plainColour);
    reference::PackModuleLines(matrix, side, CELL_FUNCTION, plainFunction);

    for (const LineCode code : {LineCode::PORTABLE, LineCode::WIDE_VECTORS, LineCode::AFFINE_VECTORS}) {
        // Every word set, so that one the joins leave out shows.
        std::memset(&colour, 0xFF, sizeof colour);
        std::memset(&function, 0xFF, sizeof function);
        JoinSymmetricPlanes(colour, function, planes, side, code);
        const std::string build = "line code " + std::to_string(static_cast<int>(code));
        CompareLines(build + ", colour", colour, plainColour, side);
        CompareLines(build + ", function", function, plainFunction, side);
    }
    return 0;
}
