// Where resources are read from and where the game may write.
// Resource names are looked up in an ordered list of folders (the art folder first); the
// writable directory is one folder the application owns: the host sets it, or names the
// application and gets $XDG_DATA_HOME/<name>, else ~/.local/share/<name> (with no name, the
// working directory). Nothing here caches file contents or logs (but for naming the leftovers it
// removes): callers say what failed.
// Every resource read and every existence check goes through one FileSource. The core knows no
// platform: its own source reads plain files, and a platform installs its own (the SDL port's
// reads a phone's packaged assets, which have no stat and no file descriptor). Writes are local
// files on every platform, so they stay plain POSIX here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The system calls an atomic write is made of. The real ones are POSIX; a test puts in its own
// (Files::setWriteCalls) to act out a full disk or a folder that refuses new files. Each returns
// what its POSIX call returns and leaves errno set on failure.
class WriteCalls {
public:
    virtual ~WriteCalls() = default;
    // Creates and opens a new file from a mkstemp pattern, which it rewrites in place.
    virtual int createTemporary(std::string& pattern);
    virtual long write(int fd, const void* data, size_t size);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    // A second name for a file; fails with EEXIST when `to` is taken.
    virtual int link(const std::string& from, const std::string& to);
    // A rename that fails with EEXIST when `to` is taken (renameat2 with RENAME_NOREPLACE).
    virtual int renameNoReplace(const std::string& from, const std::string& to);
    // Swaps what the two names stand for, both of which must exist (RENAME_EXCHANGE).
    virtual int exchange(const std::string& a, const std::string& b);
    // Creates and opens `path` for writing, failing with EEXIST when it is taken (O_EXCL).
    virtual int createNew(const std::string& path);
    virtual int remove(const std::string& path);
};

// What looking for a file, or reading it, found at a path.
enum class FileFound {
    Yes,         // a file to read (read: read whole)
    Missing,     // nothing of that name
    NotAFile,    // a folder, a FIFO, a device or a symlink loop stands there
    Unreadable,  // a file that cannot be opened, or whose read stopped short
};

// Where the bytes of resources come from. Paths are full (search folder plus name). Each call
// opens the path once and judges what it opened, never the name a second time; `error` says
// what was found when it is not Yes.
class FileSource {
public:
    virtual ~FileSource() = default;
    // Whether `path` names a file this source can read (a phone's assets can only be opened).
    virtual FileFound find(const std::string& path, std::string* error) = 0;
    // The whole file; `out` is empty unless Yes.
    virtual FileFound read(const std::string& path, std::vector<unsigned char>& out, std::string* error) = 0;
};

// Regular files through POSIX calls; folders, FIFOs and devices are not files here.
class PlainFileSource : public FileSource {
public:
    FileFound find(const std::string& path, std::string* error) override;
    FileFound read(const std::string& path, std::vector<unsigned char>& out, std::string* error) override;
};

// Opens `path` for reading only if it is a regular file: opened without blocking (a FIFO would
// wait for a writer for ever), then judged by fstat on the descriptor, so a name swapped between
// a check and the open cannot slip through. The descriptor (blocking again) or -1, with `found`
// and `error` saying what stands there. The caller closes it.
int openRegularFile(const std::string& path, FileFound& found, std::string* error);

class Files {
public:
    static Files& instance();
    // Folders searched, in order, for a relative resource name.
    void setSearchPaths(std::vector<std::string> paths) {
        searchPaths_ = std::move(paths);
        ++lookupSerial_;
    }
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // The full path of a resource, or "" when no folder has it (`error` says "file not found",
    // or what stood in the first folder that had the name). Absolute names are kept as they are.
    std::string resolve(const std::string& name, std::string* error = nullptr) const;
    // Reads a whole resource, opening it once: the first folder that has a file of that name
    // gives it. False (`out` empty, `error` saying why) when it is missing or unreadable.
    bool read(const std::string& name, std::vector<unsigned char>& out, std::string* error = nullptr) const;
    // Moves on whenever what a name resolves to may have changed (search paths, source).
    uint64_t lookupSerial() const { return lookupSerial_; }
    bool readText(const std::string& name, std::string& out, std::string* error = nullptr) const;
    // The source every read and lookup goes through; nullptr puts the plain one back. Not owned.
    void setSource(FileSource* source) {
        source_ = source;
        ++lookupSerial_;
    }
    FileSource& source() const;
    // The name the default writable directory is made from (the host gives it).
    void setApplicationName(std::string name);
    const std::string& applicationName() const { return appName_; }
    // The writable directory, always ending in '/'; created on first use when missing.
    void setWritableDirectory(std::string dir);
    const std::string& writableDirectory();
    // Writable directory plus file name.
    std::string writablePath(const std::string& fileName) { return writableDirectory() + fileName; }
    // The folder of a path, with its trailing '/', or "" for a bare name.
    static std::string directoryOf(const std::string& path);
    // Whether a name read from a resource file stays inside that file's folder: relative, not
    // empty, and no ".." part. A name that fails this must not be read.
    static bool staysInFolder(const std::string& name);
    // The calls writeFileAtomically makes; nullptr puts the real ones back. Not owned.
    void setWriteCalls(WriteCalls* calls) { writeCalls_ = calls; }
    WriteCalls& writeCalls();

private:
    // The full paths a name is looked for at, in order.
    std::vector<std::string> candidates(const std::string& name) const;
    // The first of them where `look` finds the file, or "" with `error` set.
    std::string search(const std::string& name, const std::function<FileFound(const std::string&, std::string*)>& look,
                       std::string* error) const;
    std::vector<std::string> searchPaths_;
    std::string appName_;
    std::string writable_;  // "" until set or first derived from the name
    bool writableGiven_ = false;  // set by setWritableDirectory, not derived
    bool writableMade_ = false;  // mkdir -p done for the current writable_
    WriteCalls* writeCalls_ = nullptr;
    FileSource* source_ = nullptr;
    uint64_t lookupSerial_ = 0;
};

// Writes bytes to a temporary file beside `path` and renames it over `path`, so no reader sees
// a half-written file. Only a free name or a regular file is replaced: a device, FIFO, folder or
// symlink at `path` is an error naming it, also one put there while the bytes were written. Returns false and sets `error` on failure: nothing is
// left behind and what stood at `path` is kept as it was. Every replacing write goes through here.
// `calls` null: the ones Files holds now (a writer on another thread takes them on the game thread
// and hands them in).
bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error,
                         WriteCalls* calls = nullptr);

// The temporaries the writes here leave only when the process dies half way: "<name>.tmp-XXXXXX"
// for each of `written` (the files written in `dir` with writeFileAtomically) and
// ".incoming-XXXXXX" (writeUnderFreeName's), in `dir` itself. Removes those, and nothing else: no
// other name, no folder or link, and none changed within the last minute (another copy of the
// game may be writing it now). Logs each one removed; returns how many.
size_t removeLeftoverTemporaries(const std::string& dir, const std::vector<std::string>& written);

// The start of the name of writeUnderFreeName's hidden temporary files (six characters follow).
inline constexpr const char* kIncomingPrefix = ".incoming-";

// Writes bytes to a hidden temporary file in `dir`, then gives it the first name
// `nameFor(number)`, `nameFor(number + 1)`, ... that nobody holds: a hard link, which fails when
// the name exists, so nothing is ever written over and a copy is whole or absent even if the
// process dies on the way. A folder without hard links (FAT) gets a rename that never replaces,
// and one that refuses that too an exclusive create of the name. Returns the full path taken and
// leaves `number` just past it; on failure "" with `error` set, and no file left behind.
std::string writeUnderFreeName(const std::string& dir, const std::function<std::string(unsigned)>& nameFor,
                               unsigned& number, const void* data, size_t size, std::string* error);

}  // namespace engine
