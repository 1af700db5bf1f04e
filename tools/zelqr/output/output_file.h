#pragma once

#include <string>

namespace zel::cli {

// Writes `bytes` to `path` as the shell's `>` would, refused where the shell's would be (a file
// the caller may not write, a link loop, a name too long), but never left half written: the new
// content goes to a temporary file beside the old one, which takes its owner, group and mode and
// then its name. A symbolic link is followed and the file it names is replaced. A file that cannot
// be replaced so (another name links to it, its owner cannot be kept, its folder takes no new
// file) is written in place once the new content is known to fit. Devices and pipes (a FIFO,
// /dev/null, NUL on Windows) are written as they are, and /dev/stdout, /dev/fd/N and /proc/self/fd/N
// write to that open descriptor. Returns an error message, empty on success.
enum class Durability {
    EachFile,  // each file reaches the disk before it replaces the old one (a new name has nothing to lose)
    AtTheEnd,  // the caller flushes many files at once with FlushWrittenFiles
};
std::string WriteFileAtomically(const std::string& path, const std::string& bytes,
                                Durability durability = Durability::EachFile);
// WriteFileAtomically's two ways, for a caller that checks a taken name before writing over it.
// The quick way gives `bytes` a name that no entry has yet, whole; it is false, with nothing
// written, where the name is taken or the system has no way to name a finished file. The careful
// way takes any name, as WriteFileAtomically does.
bool WriteToFreeName(const std::string& path, const std::string& bytes);
std::string WriteToTakenName(const std::string& path, const std::string& bytes, Durability durability);

// Makes the folder `folder` and any missing parents, as `mkdir -p` does; an existing folder is
// fine, an existing file of another kind is not. Returns an error message, empty on success.
std::string MakeFolders(const std::string& folder);

// Flushes the file system that holds `path` to disk where this process has written over a file
// since the last flush: one wait for a whole batch, where a flush per file costs more than making
// the file. Files under new names alone have nothing to lose and are not waited for.
void FlushWrittenFiles(const std::string& path);

}  // namespace zel::cli
