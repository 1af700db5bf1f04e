#include <iconv.h>

#include <cstdint>

#include "text/code_page.h"

namespace zel::cli {

namespace {

// One converter each way for the whole run, opened on first use.
iconv_t ToCodePage() {
    static const iconv_t converter = iconv_open("CP932", "UTF-32LE");
    return converter;
}

iconv_t FromCodePage() {
    static const iconv_t converter = iconv_open("UTF-32LE", "CP932");
    return converter;
}

bool Convert(iconv_t converter, const std::string& in, std::string& out) {
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    char buffer[8];
    char* input = const_cast<char*>(in.data());
    std::size_t inputLeft = in.size();
    char* output = buffer;
    std::size_t outputLeft = sizeof buffer;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &input, &inputLeft, &output, &outputLeft) == static_cast<std::size_t>(-1) || inputLeft != 0)
        return false;
    out.assign(buffer, static_cast<std::size_t>(output - buffer));
    return true;
}

std::string Utf32(char32_t character) {
    const auto value = static_cast<std::uint32_t>(character);
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
            static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}

}  // namespace

bool Cp932Form(char32_t character, std::string& bytes) {
    // glibc maps a few characters one way only (the yen sign to 5C); the way back rules them out.
    const std::string utf32 = Utf32(character);
    std::string back;
    return Convert(ToCodePage(), utf32, bytes) && !bytes.empty() && Convert(FromCodePage(), bytes, back) &&
           back == utf32;
}

}  // namespace zel::cli
