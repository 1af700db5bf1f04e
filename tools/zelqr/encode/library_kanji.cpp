/*
 * Asks the encoder's own pair rule and length limit about a text's bytes.
 */
#include "encode/library_kanji.h"

#include "data/bit_stream.h"
#include "data/segmentation.h"

namespace zel::cli {

// The zel:: qualifier is needed: without it the call would find this function and recurse.
bool IsKanjiPair(std::uint8_t lead, std::uint8_t trail) { return zel::IsKanjiPair(lead, trail); }

bool TakesWhole(const std::string& bytes, ByteReading reading) {
    return !bytes.empty() && bytes.size() <= static_cast<std::size_t>(TEXT_LENGTH_LIMIT) &&
           (reading != ByteReading::ShiftJis || bytes.find('\0') == std::string::npos);
}

}  // namespace zel::cli
