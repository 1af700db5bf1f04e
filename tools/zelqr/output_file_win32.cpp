/*
 * Writes through a temporary file in the target's directory, using C streams for the contents and
 * the Windows ANSI calls for naming and renaming. The rename comes only after the contents are
 * written and the stream closed; a failure after the temporary file is created ends in its
 * deletion.
 */
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output_file.h"

namespace zel::cli {

namespace {

std::string DirectoryOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) return ".";
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

std::string LastErrorText() {
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                   sizeof text, nullptr);
    std::string message = text;
    // System messages end in a full stop and a line break, so "Access is denied.\r\n" loses its
    // last three characters.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::string WriteTemporary(const char* temporary, const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(temporary, "wb");
    if (file == nullptr) return "cannot write '" + path + "': " + std::strerror(errno);
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    // Saved now because fclose may overwrite errno.
    const int error = errno;
    // fclose stands first in the condition so that it runs even after a failed write.
    if (std::fclose(file) != 0 || !wrote) return "cannot write '" + path + "': " + std::strerror(error);
    return {};
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, const std::string& bytes) {
    if (path.find_last_of("/\\") == path.size() - 1)
        return "cannot write '" + path + "': the name ends in a separator, so it names a directory";
    const std::string directory = DirectoryOf(path);
    char temporary[MAX_PATH];
    // Passing 0 makes the call pick an unused name and create an empty file under it, which fopen
    // then truncates and fills.
    if (GetTempFileNameA(directory.c_str(), "zqr", 0, temporary) == 0)
        return "cannot write '" + path + "': cannot create a file in '" + directory + "': " + LastErrorText();
    std::string error = WriteTemporary(temporary, path, bytes);
    if (error.empty() && !MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = "cannot write '" + path + "': " + LastErrorText();
    if (!error.empty()) DeleteFileA(temporary);
    return error;
}

}  // namespace zel::cli
