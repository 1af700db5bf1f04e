// The row copy against the plain form: CopyModuleRows (SSE2 blocks on x86-64, word blocks
// elsewhere) of a matrix filled from the input, reused from the start where it runs out, for the
// chosen version, against the cell-by-cell copy; the bytes past the square must stay untouched.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "reference/module_rows.h"
#include "symbol/module_matrix.h"
#include "symbol/module_rows.h"
#include "version_table.h"

namespace {

using namespace zel;

ModuleMatrix matrix;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::int32_t version = input.ConsumeIntegralInRange(VERSION_MIN, VERSION_MAX);
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    const int side = SymbolSize(version);

    for (int x = 0; x < MATRIX_SIZE; ++x)
        for (int y = 0; y < MATRIX_SIZE; ++y) {
            const auto cell = static_cast<std::size_t>(MATRIX_SIZE * x + y);
            matrix[x][y] = bytes.empty() ? 0 : bytes[cell % bytes.size()];
        }
    const auto count = static_cast<std::size_t>(side * side);
    std::vector<std::uint8_t> fast(count + 64, 0xA5), plain(count + 64, 0xA5);
    CopyModuleRows(matrix, side, fast.data());
    reference::CopyModuleRows(matrix, side, plain.data());
    if (fast != plain)
        zel::test::ReportDifference("rows", zel::test::Hex(fast.data(), fast.size()),
                                    zel::test::Hex(plain.data(), plain.size()));
    return 0;
}
