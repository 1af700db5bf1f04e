#pragma once

#include <string>

#include "text/input_file.h"

namespace zel::cli {

// How soon a written file must be on the disk.
enum class Durability {
    EachFile,  // each file is on the disk before WriteFileAtomically returns
    AtTheEnd,  // files written in place wait for FlushWrittenFiles, one wait for a whole batch
};

// What an output may not be, besides what the system forbids.
struct OutputRules {
    Durability durability = Durability::EachFile;
    FileIdentity input;                                        // the text's own file, never written over
    const char* inputName = "the file the text is read from";  // how a refusal names it
    const char* binaryType = nullptr;                          // a type such as "png", never written to a terminal
    bool newNameOnly = false;  // only a name that no entry has is written: Written::nameTaken tells
    // A batch: the output's folder, opened once, stays open for the next file in the folder of the
    // same name, until ForgetKeptFolder. Its files then go where the folder was when the first was
    // written, whatever the name comes to name later. POSIX only.
    bool keepFolder = false;
};

struct Written {
    std::string error;       // empty on success
    bool repeats = false;    // a batch cannot go on: the cause fails every file there (a full disk, a
                             // read-only file system, a folder that takes no file, a failing disk), or
                             // the file is the batch's own input
    bool nameTaken = false;  // with OutputRules::newNameOnly: nothing was written, the name is taken
    FileIdentity made;       // with OutputRules::newNameOnly, the file made under the new name
};

// Writes `bytes` to `path` as the shell's `>` would, never left half written where the system
// allows. The name is opened as `>` opens it (created if missing, not truncated), so that the
// kernel follows its links and applies its permissions and its rules for sticky folders
// (fs.protected_symlinks, protected_regular, protected_fifos); what the open descriptor is decides
// the rest. A new name gets the whole content at once. A regular file that its folder entry names
// itself, with no other hard link, is replaced by a complete new file that keeps its owner,
// group, mode (without the set-ID bits), ACLs, extended attributes and file flags; where one of
// those cannot be kept, or the name is a link, another hard link's, a device or a pipe, the file
// is written in place, once the new content is known to fit. Standard output under any name
// (/dev/stdout, /dev/fd/1, /proc/self/fd/1, a link to it) is written through standard output, so
// that `>>` is kept; /dev/fd/N and /proc/self/fd/N write that open descriptor, as the shell's own
// redirections take those names.
Written WriteFileAtomically(const std::string& path, const std::string& bytes, const OutputRules& rules = {});

// Closes the folder that OutputRules::keepFolder kept open, if one is: a batch that removes a
// folder it made, and one that ends, lets it go.
void ForgetKeptFolder();

// Removes the file `made` that WriteFileAtomically made under the new name `path`, where the name
// still names that file: a batch takes back what it should not have written. True when removed.
bool TakeBackNewFile(const std::string& path, const FileIdentity& made);

// Whether `path` names the file or device that standard output is: what goes to standard output
// beside the symbol then goes to standard error, as with -o -.
bool NamesStandardOutput(const std::string& path);

// Makes the folder `folder` and any missing parents, as `mkdir -p` does; an existing folder is
// fine, an existing file of another kind is not; `made` tells whether `folder` itself was made.
// Returns an error message, empty on success.
std::string MakeFolders(const std::string& folder, bool* made = nullptr);

// Flushes to disk every file system where a file was written in place with Durability::AtTheEnd
// since the last flush. Returns an error message, empty on success.
std::string FlushWrittenFiles();

}  // namespace zel::cli
