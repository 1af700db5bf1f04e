#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/output_file.h"

namespace zel::cli {

namespace {

// Paths arrive in UTF-8 (see main_win32.cpp), so the wide file functions are used throughout.
std::wstring Wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 1) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    wide.pop_back();
    return wide;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) return ".";
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

// In UTF-8, like everything else the tool prints on the UTF-8 console.
std::string LastErrorText() {
    wchar_t text[256] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                   sizeof text / sizeof text[0], nullptr);
    char utf8[1024] = "";
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::string message = utf8;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::string WriteTemporary(const wchar_t* temporary, const std::string& path, const std::string& bytes) {
    std::FILE* file = _wfopen(temporary, L"wb");
    if (file == nullptr) return "cannot write '" + path + "': " + std::strerror(errno);
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    const int error = errno;
    if (std::fclose(file) != 0 || !wrote) return "cannot write '" + path + "': " + std::strerror(error);
    return {};
}

}  // namespace

// The rename writes through in either case; Windows has no cheaper flush for many files.
std::string WriteFileAtomically(const std::string& path, const std::string& bytes, Durability) {
    if (path.find_last_of("/\\") == path.size() - 1)
        return "cannot write '" + path + "': the name ends in a separator, so it names a directory";
    const std::string directory = DirectoryOf(path);
    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(Wide(directory).c_str(), L"zqr", 0, temporary) == 0)
        return "cannot write '" + path + "': cannot create a file in '" + directory + "': " + LastErrorText();
    std::string error = WriteTemporary(temporary, path, bytes);
    if (error.empty() &&
        !MoveFileExW(temporary, Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = "cannot write '" + path + "': " + LastErrorText();
    if (!error.empty()) DeleteFileW(temporary);
    return error;
}

void FlushWrittenFiles(const std::string&) {}

}  // namespace zel::cli
