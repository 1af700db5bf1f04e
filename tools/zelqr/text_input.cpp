#include "text_input.h"

#include <cerrno>
#include <cstring>

namespace zel::cli {

namespace {

void DropFinalLineBreak(std::string& text) {
    if (text.empty() || text.back() != '\n') return;
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
}

}  // namespace

TextInput ReadTextStream(std::FILE* stream, bool keepNewline) {
    TextInput input;
    char buffer[8192];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        input.text.append(buffer, got);
        if (input.text.size() > STDIN_LIMIT) {
            input.error = "standard input has more than " + std::to_string(STDIN_LIMIT) +
                          " bytes; no QR Code symbol holds even 8000";
            return input;
        }
    }
    if (std::ferror(stream)) {
        input.error = std::string("cannot read standard input: ") + std::strerror(errno);
        return input;
    }
    if (!keepNewline) DropFinalLineBreak(input.text);
    const std::size_t nul = input.text.find('\0');
    if (nul != std::string::npos)
        input.error =
            "standard input has a NUL byte at offset " + std::to_string(nul) + "; the text cannot contain NUL bytes";
    return input;
}

}  // namespace zel::cli
