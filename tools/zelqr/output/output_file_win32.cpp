#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "output/output_file.h"
#include "text/wide_text_win32.h"

namespace zel::cli {

namespace {

// A failure's message, and whether a batch can go on after it.
Written Unwritten(std::string message, bool repeats) {
    Written written;
    written.error = std::move(message);
    written.repeats = repeats;
    return written;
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
    // 256 UTF-16 units take at most 768 bytes in UTF-8, so the buffer holds whatever fitted above.
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::string message = utf8;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::string Failure(const std::string& path, const std::string& step) {
    return "cannot write '" + path + "': " + step + LastErrorText();
}

// The full path in the form that every file function takes at any length: behind \\?\, which
// lifts the MAX_PATH limit. A device (NUL, CON, \\.\pipe\NAME) comes back as \\.\NAME.
std::wstring FullPath(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    // Without a buffer the call returns the size including the terminating null, 9 for C:\a.txt;
    // the second call returns 8, without it. A second result of 9 or more means the path grew in
    // between, so the buffer was not filled.
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return wide;
    full.resize(length);
    if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
    // A share such as \\host\dir\f becomes \\?\UNC\host\dir\f.
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a 32-bit count, so 3 GiB needs at least three calls. A call that writes
        // nothing counts as a failure, or the loop would not end.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0) return false;
        done += wrote;
    }
    return true;
}

// A device is written as it is: NUL takes everything, CON shows it.
std::string WriteDevice(const std::wstring& device, const std::string& path, const std::string& bytes) {
    const HANDLE file = CreateFileW(device.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failure(path, "");
    const bool wrote = WriteAll(file, bytes);
    std::string error = wrote ? std::string() : Failure(path, "");
    CloseHandle(file);
    return error;
}

// The temporary file that Ctrl-C, Ctrl-Break or the console's closing removes before the program
// ends: the file is opened to be deleted while open, so the handler's thread can.
wchar_t pendingTemporary[32768];
volatile LONG temporaryPending = 0;

BOOL WINAPI RemoveTemporaryAndEnd(DWORD) {
    if (InterlockedCompareExchange(&temporaryPending, 0, 1) == 1) DeleteFileW(pendingTemporary);
    return FALSE;  // the next handler, the default one, ends the program
}

void SetPendingTemporary(const std::wstring& name) {
    static const bool handled = SetConsoleCtrlHandler(RemoveTemporaryAndEnd, TRUE) != 0;
    static_cast<void>(handled);
    if (name.size() >= std::size(pendingTemporary)) return;
    std::copy(name.c_str(), name.c_str() + name.size() + 1, pendingTemporary);
    InterlockedExchange(&temporaryPending, 1);
}

// The number of names of the file at `target`: 0 where there is none.
DWORD LinksOf(const std::wstring& target) {
    const HANDLE file =
        CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION information{};
    const DWORD links = GetFileInformationByHandle(file, &information) ? information.nNumberOfLinks : 0;
    CloseHandle(file);
    return links;
}

// A file with other hard links is written in place, so that every name sees the new content, as
// the shell's `>` leaves them.
std::string WriteInPlace(const std::wstring& target, const std::string& path, const std::string& bytes,
                         Durability durability) {
    const HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failure(path, "");
    const bool wrote =
        WriteAll(file, bytes) && SetEndOfFile(file) && (durability == Durability::AtTheEnd || FlushFileBuffers(file));
    std::string error = wrote ? std::string() : Failure(path, "");
    CloseHandle(file);
    return error;
}

// A new file beside `target` under a name of its own: .zelqr-NNNNNNNN.tmp.
HANDLE CreateTemporary(const std::wstring& target, std::wstring& name) {
    static unsigned counter = 0;
    const std::wstring folder = target.substr(0, target.find_last_of(L'\\'));
    for (int attempt = 0; attempt < 100; ++attempt) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        const unsigned long long mixed = (static_cast<unsigned long long>(now.QuadPart) * 2654435761u) ^
                                         (static_cast<unsigned long long>(GetCurrentProcessId()) << 24) ^ ++counter;
        wchar_t suffix[16];
        wsprintfW(suffix, L"%08x", static_cast<unsigned>(mixed ^ (mixed >> 32)));
        name = folder + L"\\.zelqr-" + suffix + L".tmp";
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) SetPendingTemporary(name);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// The text's own file, told by the file it names now, and a console, never given a picture.
std::string Refusal(const std::string& path, const OutputRules& rules) {
    if (SameFile(rules.input, IdentityOfPath(path))) return "cannot write '" + path + "': it is " + rules.inputName;
    return {};
}

bool IsConsole(const std::wstring& device) {
    const HANDLE file = CreateFileW(device.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    const bool console = GetFileType(file) == FILE_TYPE_CHAR && GetConsoleMode(file, &mode);
    CloseHandle(file);
    return console;
}

}  // namespace

// Every file is made under a temporary name and moved to its own.
Written WriteFileAtomically(const std::string& path, const std::string& bytes, const OutputRules& rules) {
    if (path.find_last_of("/\\") == path.size() - 1)
        return Unwritten("cannot write '" + path + "': the name ends in a separator, so it names a directory", false);
    const std::wstring target = FullPath(path);
    if (target.rfind(L"\\\\.\\", 0) == 0) {
        if (rules.binaryType != nullptr && IsConsole(target))
            return Unwritten("cannot write '" + path + "': will not write " + rules.binaryType + " data to a terminal",
                             false);
        return Unwritten(WriteDevice(target, path, bytes), false);
    }
    if (std::string refused = Refusal(path, rules); !refused.empty()) return Unwritten(refused, true);
    if (LinksOf(target) > 1) return Unwritten(WriteInPlace(target, path, bytes, rules.durability), false);

    std::wstring temporary;
    const HANDLE file = CreateTemporary(target, temporary);
    if (file == INVALID_HANDLE_VALUE)
        return Unwritten(Failure(path, "cannot create a file in '" + DirectoryOf(path) + "': "), true);
    std::string error;
    if (!WriteAll(file, bytes) || (rules.durability == Durability::EachFile && !FlushFileBuffers(file)))
        error = Failure(path, "");
    CloseHandle(file);
    if (error.empty() &&
        !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = Failure(path, "");
    if (!error.empty()) DeleteFileW(temporary.c_str());
    InterlockedExchange(&temporaryPending, 0);
    return Unwritten(error, false);
}

// Windows runs no workers, so a batch has nothing to take back.
void ForgetKeptFolder() {}

bool TakeBackNewFile(const std::string&, const FileIdentity&) { return false; }

bool NamesStandardOutput(const std::string& path) {
    const FileIdentity named = IdentityOfPath(path);
    return SameFile(named, IdentityOfStream(stdout));
}

std::string MakeFolders(const std::string& folder, bool* made) {
    std::error_code error;
    const bool fresh = std::filesystem::create_directories(std::filesystem::path(WideFromUtf8(folder)), error);
    if (made != nullptr) *made = fresh;
    return error ? error.message() : std::string();
}

// The renames of a batch write through; Windows has no cheaper flush for many files.
std::string FlushWrittenFiles() { return {}; }

}  // namespace zel::cli
