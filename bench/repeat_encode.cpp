// Encodes one benchmark case a given number of times through the exported function, for
// bench/stage_instructions.py: two runs under callgrind, differing only in the count, leave the
// instructions of that many encodes once start-up and the text's making cancel out.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QrEncoderDll.h"
#include "bench_texts.h"

int main(int argc, char** argv) {
    if (argc != 6 || (std::strcmp(argv[4], "url") != 0 && std::strcmp(argv[4], "bytes") != 0)) {
        std::fprintf(stderr, "usage: repeat_encode VERSION LEVEL MASK url|bytes COUNT\n");
        return 2;
    }
    const int version = std::atoi(argv[1]);
    const int level = std::atoi(argv[2]);
    const int mask = std::atoi(argv[3]);
    const std::string text = std::strcmp(argv[4], "url") == 0 ? zel::test::UrlText(version, level)
                                                              : zel::test::ByteCapacityText(version, level);
    const int count = std::atoi(argv[5]);
    for (int i = 0; i < count; ++i)
        if (zelQrEncoder_Encode(level, version, 0, mask, text.c_str()) != 0 || zelQrEncoder_Version() != version) {
            std::fprintf(stderr, "repeat_encode: the encode did not make version %d\n", version);
            return 1;
        }
    return 0;
}
