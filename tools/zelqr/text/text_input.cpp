/*
 * Reads input text in two ways: whole, into a TextInput, or line by line through LineReader's
 * fixed buffer. ReadTextFile opens the path and hands the stream to ReadTextStream, which gathers
 * bytes with ReadStream and then checks them. Failures come back as a message in `error`, so
 * callers test that before using `text`. LineReader instead keeps its place between calls in `at`
 * and `end`, and Refill runs only once those meet.
 */
#include "text/text_input.h"

#include <cerrno>
#include <cstring>

#include "text/input_file.h"

namespace zel::cli {

namespace {

void DropFinalLineBreak(std::string& text) {
    if (text.empty() || text.back() != '\n') return;
    text.pop_back();
    // A CR goes only together with an LF: "a\r\n" becomes "a", while "a\r" stays whole.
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

TextInput ReadTextStream(std::FILE* stream, bool keepNewline, const std::string& source, bool binary) {
    TextInput input;
    input.source = IdentityOfStream(stream);
    input.error = ReadStream(stream, source, STDIN_LIMIT, input.text);
    if (!input.error.empty()) return input;
    if (input.text.size() > STDIN_LIMIT) {
        input.error =
            source + " has more than " + std::to_string(STDIN_LIMIT) + " bytes; no QR Code symbol holds even 8000";
        return input;
    }
    if (binary) return input;
    if (!keepNewline) DropFinalLineBreak(input.text);
    const std::size_t nul = input.text.find('\0');
    if (nul != std::string::npos)
        input.error = source + " has a NUL byte at offset " + std::to_string(nul) +
                      "; the text cannot contain NUL bytes (-8 takes the bytes as they are)";
    return input;
}

TextInput ReadTextFile(const std::string& path, bool keepNewline, bool binary) {
    std::FILE* file = OpenForReading(path);
    if (file == nullptr) return {{}, "cannot open '" + path + "': " + std::strerror(errno), {}};
    TextInput input = ReadTextStream(file, keepNewline, "'" + path + "'", binary);
    std::fclose(file);
    return input;
}

bool LineReader::Refill() {
    at = 0;
    // A result of zero bytes can mean end or failure, so a stale errno would turn a normal end
    // into a failed read.
    errno = 0;
    end = ReadAvailable(stream, buffer, sizeof buffer);
    failed = end == 0 && errno != 0;
    return end > 0;
}

bool LineReader::AtEnd() { return at == end && !Refill(); }

LineRead LineReader::Next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    for (;;) {
        if (at == end && !Refill()) break;
        any = true;
        const char* start = buffer + at;
        const char* newline = static_cast<const char*>(std::memchr(start, '\n', end - at));
        const std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - start) : end - at;
        // One byte past the limit is let in to reveal an overlong line: with limit 4, "abcdef"
        // appends "abcde", then is cut to "abcd", while `at` still skips all six.
        const std::size_t room = limit + 1 - line.size();
        line.append(start, length < room ? length : room);
        at += length;
        if (line.size() > limit) {
            tooLong = true;
            line.resize(limit);
        }
        if (newline != nullptr) {
            ++at;
            // Testing `line`, not the buffer, also catches a CR that arrived in the previous
            // refill.
            if (!line.empty() && line.back() == '\r' && !tooLong) line.pop_back();
            return LineRead::Line;
        }
    }
    if (failed) return LineRead::Failed;
    return any ? LineRead::Line : LineRead::End;
}

}  // namespace zel::cli
