// Encode times of this library and, where present, of libqrencode, Nayuki's qrcodegen (C),
// zint and zxing-cpp's writer on the same texts, with a closing table of the peers' times
// divided by ours, and a table of our encode with every module read out after it, through the
// whole-symbol read and through one zelQrEncoder_Pixel call per module. Every encoder's symbol
// is read back after its timing: a peer that made another version, level or mask than the case
// asks for is reported as an error, not timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "QrEncoderDll.h"
#include "bench_texts.h"
#include "data/bit_stream.h"
#include "data/segmentation.h"
#include "data/version_search.h"
#include "peers.h"

namespace zel::test {
namespace {

struct Case {
    std::string name;
    std::string text;
    int version, level, mask;  // version 0: the smallest that holds the text
    bool expectSymbol;
    bool withQrencode = false;  // a text that libqrencode makes the same symbol of
};

std::vector<Case> Cases() {
    static const char* const levels = "LMQH";
    std::vector<Case> cases;
    // The sizes of most real symbols: web addresses in versions 1 to 6 at level M.
    for (int version = 1; version <= 6; ++version)
        for (int mask : {-1, 3}) {
            char name[32];
            std::snprintf(name, sizeof name, "v%d-M-url-%s", version, mask < 0 ? "auto" : "mask3");
            cases.push_back({name, UrlText(version, 1), version, 1, mask, true, true});
        }
    for (int version : {1, 10, 25, 40})
        for (int level : {0, 3})
            for (int mask : {-1, 3}) {
                char name[32];
                std::snprintf(name, sizeof name, "v%d-%c-url-%s", version, levels[level], mask < 0 ? "auto" : "mask3");
                cases.push_back({name, UrlText(version, level), version, level, mask, true, true});
            }
    // Letters alone: the segmentation's easiest bytes, beside the addresses.
    for (int mask : {-1, 3})
        cases.push_back(
            {mask < 0 ? "v40-L-bytes-auto" : "v40-L-bytes-mask3", ByteCapacityText(40, 0), 40, 0, mask, true, true});
    cases.push_back({"v40-L-digits-auto", RepeatedText("0123456789", 7089), 40, 0, -1, true});
    cases.push_back(
        {"v40-L-alnum-auto", RepeatedText("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123 $%*+-./:", 4296), 40, 0, -1, true});
    cases.push_back({"digit-capital-3000-auto", RepeatedText("0A", 3000), 0, 0, -1, true});
    cases.push_back({"digit-lower-7089-fails", RepeatedText("1a", 7089), 0, 0, -1, false});
    return cases;
}

// The case's version (any, where the case leaves it to the encoder), level and mask (where it
// fixes one).
bool IsAsked(const SymbolFacts& facts, const Case& c) {
    const bool version = c.version == 0 ? facts.version > 0 : facts.version == c.version;
    return version && facts.level == c.level && (c.mask < 0 || facts.mask == c.mask);
}

void Ours(benchmark::State& state, const Case& c) {
    for (auto _ : state) benchmark::DoNotOptimize(zelQrEncoder_Encode(c.level, c.version, 0, c.mask, c.text.c_str()));
    SymbolFacts facts;
    const bool made = EncodeWithOurs(c.text, c.version, c.level, c.mask, &facts) != 0;
    if (made != c.expectSymbol || (made && !IsAsked(facts, c))) state.SkipWithError("unexpected result");
}

// A peer's encodes of the case; encode(nullptr) encodes, encode(&facts) also reads the symbol.
template <typename Encode>
void Peer(benchmark::State& state, const Case& c, Encode encode) {
    for (auto _ : state) benchmark::DoNotOptimize(encode(nullptr));
    SymbolFacts facts;
    encode(&facts);
    if (!IsAsked(facts, c)) state.SkipWithError("made another symbol than the case asks for");
}

// The encode and then every module of its symbol read out, through the whole-symbol read or one
// zelQrEncoder_Pixel call per module, as a host that draws the symbol reads it.
void OursWithCopyPixels(benchmark::State& state, const Case& c) {
    static std::uint8_t rows[177 * 177];
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelQrEncoder_Encode(c.level, c.version, 0, c.mask, c.text.c_str()));
        benchmark::DoNotOptimize(zelQrEncoder_CopyPixels(rows, static_cast<std::int32_t>(sizeof rows)));
        benchmark::ClobberMemory();
    }
}

void OursWithPixelCalls(benchmark::State& state, const Case& c) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelQrEncoder_Encode(c.level, c.version, 0, c.mask, c.text.c_str()));
        const std::int32_t size = zelQrEncoder_SymbolSize();
        std::int32_t dark = 0;
        for (std::int32_t y = 0; y < size; ++y)
            for (std::int32_t x = 0; x < size; ++x) dark += zelQrEncoder_Pixel(x, y);
        benchmark::DoNotOptimize(dark);
    }
}

// The cases whose symbol is also read out whole: the longest addresses of versions 10 and 40 at L.
bool IsReadOutCase(const Case& c) { return c.name == "v10-L-url-auto" || c.name == "v40-L-url-auto"; }

// The data stage alone: segmentation and stream for every version group the search tries.
void OursVersionSearch(benchmark::State& state, const Case& c) {
    zel::SegmentTable table{};
    zel::DataBitBuffer data{};
    const auto length = static_cast<std::int32_t>(c.text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(zel::FindSmallestVersion(c.version, c.level, c.text.c_str(), length, table, data));
}

// The peers in the order of the closing table's columns, named as their benchmarks end.
constexpr const char* PEERS[] = {"libqrencode", "qrcodegen", "zint", "zxing-cpp"};

// Console output as usual, plus the ratio table once every run is in. With repetitions the
// table takes each case's fastest repetition: on a shared machine the noise only ever adds.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const double time = run.GetAdjustedRealTime();
            const auto [entry, added] = times_.try_emplace(run.benchmark_name(), time);
            if (!added && time < entry->second) entry->second = time;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %10s", "case", "ours (us)");
        for (const char* peer : PEERS) std::printf(" %12s %6s", peer, "ratio");
        std::printf(" %10s\n", "auto/mask3");
        for (const Case& c : Cases()) {
            const double ours = Time(c.name + "/ours");
            if (ours <= 0) continue;  // times are in microseconds, the unit every case runs in
            std::printf("%-26s %10.2f", c.name.c_str(), ours);
            for (const char* peer : PEERS) PrintPeer(Time(c.name + "/" + peer), ours);
            PrintAutomaticCost(c.name, ours);
            std::printf("\n");
        }
        std::printf("\n%-26s %10s %16s %6s %16s %6s\n", "case", "encode (us)", "+CopyPixels (us)", "ratio",
                    "+Pixel calls (us)", "ratio");
        for (const Case& c : Cases()) {
            const double encode = Time(c.name + "/ours");
            if (!IsReadOutCase(c) || encode <= 0) continue;
            const double copy = Time(c.name + "/ours-copy-pixels"), calls = Time(c.name + "/ours-pixel-calls");
            std::printf("%-26s %10.2f %16.2f %6.2f %16.2f %6.2f\n", c.name.c_str(), encode, copy, copy / encode, calls,
                        calls / encode);
        }
    }

  private:
    double Time(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? 0 : found->second;
    }
    // An automatic-mask case against our own encode of the same text with mask 3.
    void PrintAutomaticCost(const std::string& name, double ours) const {
        const std::string suffix = "-auto";
        const bool automatic = name.size() > suffix.size() && name.ends_with(suffix);
        const double fixed = automatic ? Time(name.substr(0, name.size() - suffix.size()) + "-mask3/ours") : 0;
        if (fixed > 0) std::printf(" %10.2f", ours / fixed);
    }
    static void PrintPeer(double peer, double ours) {
        if (peer > 0) {
            std::printf(" %12.2f %6.1f", peer, peer / ours);
        } else {
            std::printf(" %12s %6s", "-", "-");
        }
    }
    std::map<std::string, double> times_;
};

}  // namespace
}  // namespace zel::test

int main(int argc, char** argv) {
    using namespace zel::test;
    static const std::vector<Case> cases = Cases();
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark((c.name + "/ours").c_str(), Ours, c)->Unit(benchmark::kMicrosecond);
        if (IsReadOutCase(c)) {
            benchmark::RegisterBenchmark((c.name + "/ours-copy-pixels").c_str(), OursWithCopyPixels, c)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((c.name + "/ours-pixel-calls").c_str(), OursWithPixelCalls, c)
                ->Unit(benchmark::kMicrosecond);
        }
        if (c.version == 0 || (c.version == 40 && c.mask < 0))
            benchmark::RegisterBenchmark((c.name + "/ours-version-search").c_str(), OursVersionSearch, c)
                ->Unit(benchmark::kMicrosecond);
        if (!c.expectSymbol || c.version == 0) continue;
        const auto add = [&c](const char* peer, auto encode) {
            benchmark::RegisterBenchmark((c.name + "/" + peer).c_str(), [&c, encode](benchmark::State& state) {
                Peer(state, c, encode);
            })->Unit(benchmark::kMicrosecond);
        };
        if (HaveQrencode() && c.withQrencode)
            add("libqrencode",
                [&c](SymbolFacts* facts) { return EncodeWithQrencode(c.text, c.version, c.level, c.mask, facts); });
        if (HaveQrcodegen())
            add("qrcodegen",
                [&c](SymbolFacts* facts) { return EncodeWithQrcodegen(c.text, c.version, c.level, c.mask, facts); });
        if (HaveZint())
            add("zint", [&c](SymbolFacts* facts) { return EncodeWithZint(c.text, c.version, c.level, c.mask, facts); });
        if (HaveZxing() && c.mask < 0)
            add("zxing-cpp", [&c](SymbolFacts* facts) { return EncodeWithZxing(c.text, c.level, facts); });
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
