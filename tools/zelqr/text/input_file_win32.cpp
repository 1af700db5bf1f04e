/*
 * Does its file work on the C runtime descriptor or the Windows handle beneath a stream, past
 * stdio's buffer, and turns UTF-8 paths into UTF-16 before opening them.
 */
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "text/input_file.h"
#include "text/wide_text_win32.h"

namespace zel::cli {

namespace {

// The volume's serial number and the file's index: what st_dev and st_ino are elsewhere.
FileIdentity IdentityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information;
    // Pipes and consoles stop at the file type; directories need the attribute test, because
    // IdentityOfPath opens with backup semantics, which lets them through.
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {};
    return {true, information.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace

std::FILE* OpenForReading(const std::string& path) { return _wfopen(WideFromUtf8(path).c_str(), L"rb"); }

std::size_t ReadAvailable(std::FILE* stream, char* buffer, std::size_t size) {
    // _read gives its count as an int, so a request is capped at 1 GiB to keep the result
    // positive.
    const int got = _read(_fileno(stream), buffer, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

std::int64_t OffsetOf(std::FILE* stream) { return _lseeki64(_fileno(stream), 0, SEEK_CUR); }

bool SeekTo(std::FILE* stream, std::int64_t offset) { return _lseeki64(_fileno(stream), offset, SEEK_SET) == offset; }

FileIdentity IdentityOfStream(std::FILE* stream) {
    // The stream still owns this handle, so it is not closed here.
    return IdentityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

FileIdentity IdentityOfPath(const std::string& path) {
    // Access 0 asks for attributes only, and full sharing lets others go on reading, writing or
    // deleting the file.
    const HANDLE handle =
        CreateFileW(WideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FileIdentity identity = IdentityOfHandle(handle);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return identity;
}

}  // namespace zel::cli
