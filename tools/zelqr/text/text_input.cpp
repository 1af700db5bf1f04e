#include "text/text_input.h"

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

std::string ReadStream(std::FILE* stream, const std::string& source, std::size_t limit, std::string& bytes) {
    char buffer[8192];
    std::size_t got;
    while (bytes.size() <= limit && (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) bytes.append(buffer, got);
    if (std::ferror(stream)) return "cannot read " + source + ": " + std::strerror(errno);
    return {};
}

TextInput ReadTextStream(std::FILE* stream, bool keepNewline, const std::string& source) {
    TextInput input;
    input.error = ReadStream(stream, source, STDIN_LIMIT, input.text);
    if (!input.error.empty()) return input;
    if (input.text.size() > STDIN_LIMIT) {
        input.error =
            source + " has more than " + std::to_string(STDIN_LIMIT) + " bytes; no QR Code symbol holds even 8000";
        return input;
    }
    if (!keepNewline) DropFinalLineBreak(input.text);
    const std::size_t nul = input.text.find('\0');
    if (nul != std::string::npos)
        input.error =
            source + " has a NUL byte at offset " + std::to_string(nul) + "; the text cannot contain NUL bytes";
    return input;
}

TextInput ReadTextFile(const std::string& path, bool keepNewline) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {{}, "cannot open '" + path + "': " + std::strerror(errno)};
    TextInput input = ReadTextStream(file, keepNewline, "'" + path + "'");
    std::fclose(file);
    return input;
}

}  // namespace zel::cli
