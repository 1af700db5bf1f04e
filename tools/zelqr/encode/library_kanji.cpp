#include "encode/library_kanji.h"

#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/version_search.h"

namespace zel::cli {

namespace {

// The version search's buffers, sized for the longest text: too large for a thread's stack.
struct SearchBuffers {
    SegmentTable segments;
    DataBitBuffer data;
};

SearchBuffers buffers;

}  // namespace

bool IsKanjiPair(std::uint8_t lead, std::uint8_t trail) { return zel::IsKanjiPair(lead, trail); }

bool TakesWhole(const std::string& bytes) {
    return !bytes.empty() && bytes.size() <= static_cast<std::size_t>(TEXT_LENGTH_LIMIT) &&
           bytes.find('\0') == std::string::npos;
}

bool MakesKanjiSegment(const std::string& bytes, int level, int version) {
    if (!TakesWhole(bytes)) return false;
    if (FindSmallestVersion(version, level, bytes.data(), static_cast<std::int32_t>(bytes.size()), buffers.segments,
                            buffers.data) == 0)
        return false;
    for (int i = 0; i < buffers.segments.count; ++i)
        if (buffers.segments.modes[i] == ModeKanji) return true;
    return false;
}

}  // namespace zel::cli
