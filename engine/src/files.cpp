// Resource lookup along the search paths, the writable directory, and atomic writes.
#include "engine/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/log.h"

namespace engine {

namespace {

// What stands at a path that is not a regular file, as a log line names it.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// mkdir -p; true when the directory exists afterwards.
bool makeDirectories(const std::string& dir) {
    std::string partial;
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            if (!partial.empty()) {
                if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
            }
        }
        if (i < dir.size()) partial += dir[i];
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withSlash(std::string d) {
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

}  // namespace

Files& Files::instance() {
    static Files f;
    return f;
}

FileSource& Files::source() const {
    static PlainFileSource plain;
    return source_ ? *source_ : plain;
}

int openRegularFile(const std::string& path, FileFound& found, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        found = e == ENOENT || e == ENOTDIR ? FileFound::Missing : e == ELOOP ? FileFound::NotAFile : FileFound::Unreadable;
        if (error)
            *error = found == FileFound::Missing    ? std::string("file not found")
                     : found == FileFound::NotAFile ? std::string("a symlink loop, not a file")
                                                    : std::string("cannot open the file: ") + std::strerror(e);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        found = FileFound::Unreadable;
        if (error) *error = std::string("cannot check the file: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        found = FileFound::NotAFile;
        if (error) *error = std::string(kindOf(st.st_mode)) + ", not a file";
        ::close(fd);
        return -1;
    }
    // A regular file never blocks; its reads are ordinary ones again.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    found = FileFound::Yes;
    return fd;
}

FileFound PlainFileSource::find(const std::string& path, std::string* error) {
    FileFound found;
    const int fd = openRegularFile(path, found, error);
    if (fd >= 0) ::close(fd);
    return found;
}

FileFound PlainFileSource::read(const std::string& path, std::vector<unsigned char>& out, std::string* error) {
    out.clear();
    FileFound found;
    const int fd = openRegularFile(path, found, error);
    if (fd < 0) return found;
    // Read to the end, whatever size the file had when it was opened.
    unsigned char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (error) *error = std::string("cannot read the file: ") + std::strerror(errno);
            out.clear();
            ::close(fd);
            return FileFound::Unreadable;
        }
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return FileFound::Yes;
}

std::vector<std::string> Files::candidates(const std::string& name) const {
    if (name.empty()) return {};
    if (name[0] == '/') return {name};
    std::vector<std::string> out;
    for (const std::string& dir : searchPaths_) out.push_back(dir.empty() ? name : withSlash(dir) + name);
    // With no search path a relative name is taken from the working directory.
    if (searchPaths_.empty()) out.push_back(name);
    return out;
}

std::string Files::search(const std::string& name, const std::function<FileFound(const std::string&, std::string*)>& look,
                          std::string* error) const {
    std::string why, firstWhy;
    for (const std::string& full : candidates(name)) {
        switch (look(full, &why)) {
            case FileFound::Yes: return full;
            case FileFound::Missing: break;
            // Something else of that name in an earlier folder does not hide a file in a later one.
            case FileFound::NotAFile:
                if (firstWhy.empty()) firstWhy = why;
                break;
            case FileFound::Unreadable:
                if (error) *error = why;
                return "";
        }
    }
    if (error) *error = firstWhy.empty() ? "file not found" : firstWhy;
    return "";
}

std::string Files::resolve(const std::string& name, std::string* error) const {
    return search(name, [this](const std::string& path, std::string* why) { return source().find(path, why); }, error);
}

bool Files::read(const std::string& name, std::vector<unsigned char>& out, std::string* error) const {
    out.clear();
    auto readOnce = [&](const std::string& path, std::string* why) { return source().read(path, out, why); };
    return !search(name, readOnce, error).empty();
}

bool Files::readText(const std::string& name, std::string& out, std::string* error) const {
    std::vector<unsigned char> bytes;
    if (!read(name, bytes, error)) {
        out.clear();
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

void Files::setApplicationName(std::string name) {
    appName_ = std::move(name);
    // A default made from the old name goes; a directory the host chose stays.
    if (!writableGiven_) writable_.clear();
}

void Files::setWritableDirectory(std::string dir) {
    writable_ = withSlash(std::move(dir));
    writableGiven_ = !writable_.empty();
    writableMade_ = false;
}

const std::string& Files::writableDirectory() {
    if (writable_.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (appName_.empty())
            writable_ = "./";
        else if (xdg && *xdg)
            writable_ = withSlash(xdg) + appName_ + "/";
        else if (home && *home)
            writable_ = withSlash(home) + ".local/share/" + appName_ + "/";
        else
            writable_ = "./" + appName_ + "/";
        writableMade_ = false;
    }
    if (!writableMade_) writableMade_ = makeDirectories(writable_.substr(0, writable_.size() - 1));
    return writable_;
}

std::string Files::directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool Files::staysInFolder(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0) return false;
        start = slash + 1;
    }
    return true;
}

int WriteCalls::createTemporary(std::string& pattern) { return ::mkstemp(&pattern[0]); }
long WriteCalls::write(int fd, const void* data, size_t size) { return long(::write(fd, data, size)); }
int WriteCalls::close(int fd) { return ::close(fd); }
int WriteCalls::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int WriteCalls::link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }
namespace {
// renameat2 through the system call: the C library's wrapper is missing from older phones' libraries.
int renameWithFlags(const std::string& from, const std::string& to, unsigned flags) {
#ifdef SYS_renameat2
    return int(::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags));
#else
    (void)from;
    (void)to;
    (void)flags;
    errno = ENOSYS;
    return -1;
#endif
}
}  // namespace
int WriteCalls::renameNoReplace(const std::string& from, const std::string& to) {
    return renameWithFlags(from, to, RENAME_NOREPLACE);
}
int WriteCalls::exchange(const std::string& a, const std::string& b) { return renameWithFlags(a, b, RENAME_EXCHANGE); }
int WriteCalls::createNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}
int WriteCalls::remove(const std::string& path) { return ::unlink(path.c_str()); }

WriteCalls& Files::writeCalls() {
    static WriteCalls real;
    return writeCalls_ ? *writeCalls_ : real;
}

namespace {

// How many names writeUnderFreeName tries before it gives up.
constexpr unsigned kFreeNameTries = 100000;

// Sets `error` to what failed plus errno's text; always false.
bool failWith(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// Removes a temporary file without losing the errno that explains the failure.
void discard(WriteCalls& sys, const std::string& tmp) {
    const int saved = errno;
    sys.remove(tmp);
    errno = saved;
}

// Writes all bytes into the new file `fd` named `path` and closes it; on failure the file is
// removed again.
bool writeAndClose(WriteCalls& sys, int fd, const std::string& path, const void* data, size_t size,
                   std::string* error) {
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        long n = sys.write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;  // no progress: the disk takes nothing more
            int saved = errno;
            sys.close(fd);
            errno = saved;
            discard(sys, path);
            return failWith(error, "cannot write " + path);
        }
        p += n;
        left -= size_t(n);
    }
    ::fchmod(fd, 0644);
    if (sys.close(fd) != 0) {
        discard(sys, path);
        return failWith(error, "cannot close " + path);
    }
    return true;
}

// Writes all bytes to a new temporary file made from the mkstemp `pattern` (rewritten to the
// file's name); on failure nothing is left behind.
bool writeTemporary(WriteCalls& sys, std::string& pattern, const void* data, size_t size, std::string* error) {
    int fd = sys.createTemporary(pattern);
    if (fd < 0) return failWith(error, "cannot create " + pattern);
    return writeAndClose(sys, fd, pattern, data, size, error);
}

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error,
                         WriteCalls* calls) {
    WriteCalls& sys = calls ? *calls : Files::instance().writeCalls();
    if (path.find('\0') != std::string::npos) {
        if (error) *error = "a file name cannot hold a NUL; nothing was written";
        return false;
    }
    // The rename would put a regular file in place of whatever stands at `path`: only a regular
    // file (not a link to one) or a free name may be replaced, never a device, FIFO or symlink.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            if (error) *error = path + " is not a regular file; nothing was written";
            return false;
        }
    } else if (errno != ENOENT) {
        return failWith(error, "cannot check " + path);
    }
    const bool wasFile = S_ISREG(st.st_mode);
    std::string tmp = path + ".tmp-XXXXXX";
    if (!writeTemporary(sys, tmp, data, size, error)) return false;
    // Something else may take the name between the check and the rename. An exchange puts the new
    // file in place and keeps what it replaced under the temporary's name, where it is judged:
    // anything but a regular file goes back where it stood. A free name gets a rename that never
    // replaces. File systems without either get the plain rename the check above stands for.
    bool overSomething = wasFile;
    int rc = -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        rc = overSomething ? sys.exchange(tmp, path) : sys.renameNoReplace(tmp, path);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) rc = sys.rename(tmp, path);
        if (rc == 0) break;
        // The name was taken, or freed, meanwhile: the other way once more.
        if (errno != (overSomething ? ENOENT : EEXIST)) break;
        overSomething = !overSomething;
    }
    if (rc != 0) {
        discard(sys, tmp);
        return failWith(error, "cannot rename " + tmp + " to " + path);
    }
    struct stat replaced {};
    if (overSomething && ::lstat(tmp.c_str(), &replaced) == 0) {
        if (!S_ISREG(replaced.st_mode)) {
            if (sys.exchange(tmp, path) == 0) sys.remove(tmp);
            if (error) *error = path + " is not a regular file; nothing was written";
            return false;
        }
        sys.remove(tmp);
    }
    return true;
}

std::string writeUnderFreeName(const std::string& dir, const std::function<std::string(unsigned)>& nameFor,
                               unsigned& number, const void* data, size_t size, std::string* error) {
    WriteCalls& sys = Files::instance().writeCalls();
    const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    // Hidden, so a gallery never lists a copy still being written (or one a kill left behind).
    std::string tmp = folder + kIncomingPrefix + "XXXXXX";
    if (!writeTemporary(sys, tmp, data, size, error)) return "";
    // How the whole temporary gets its name: a hard link; where the file system has none (FAT,
    // exFAT), a rename that never replaces; where that is refused too, an exclusive create of the
    // name, written anew (only this last way can leave a part of a copy if the process dies).
    enum class Naming { Link, Rename, Create } naming = Naming::Link;
    std::string refused;  // the ways given up, and why
    for (unsigned tries = 0; tries < kFreeNameTries;) {
        const std::string target = folder + nameFor(number);
        int fd = -1, rc = -1;
        switch (naming) {
            case Naming::Link: rc = sys.link(tmp, target); break;
            case Naming::Rename: rc = sys.renameNoReplace(tmp, target); break;
            case Naming::Create: rc = fd = sys.createNew(target); break;
        }
        if (rc >= 0) {
            if (naming == Naming::Create && !writeAndClose(sys, fd, target, data, size, error)) {
                discard(sys, tmp);
                return "";
            }
            if (naming != Naming::Rename) sys.remove(tmp);
            ++number;
            return target;
        }
        if (errno == EEXIST) {
            ++tries;
            ++number;
            continue;
        }
        const char* what = naming == Naming::Link ? "cannot link " : naming == Naming::Rename ? "cannot rename " : "cannot create ";
        refused += (refused.empty() ? "" : "; ") + std::string(what) + (naming == Naming::Create ? "" : tmp + " to ") +
                   target + ": " + std::strerror(errno);
        if (naming == Naming::Create) {
            if (error) *error = refused;
            discard(sys, tmp);
            return "";
        }
        naming = naming == Naming::Link ? Naming::Rename : Naming::Create;
    }
    sys.remove(tmp);
    if (error) *error = "no free file name in " + folder;
    return "";
}

namespace {

// Whether `name` is `prefix` followed by the six characters mkstemp puts in place of XXXXXX.
bool isTemporaryOf(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// A temporary changed this recently may still be being written.
constexpr time_t kLeftoverAge = 60;

}  // namespace

size_t removeLeftoverTemporaries(const std::string& dir, const std::vector<std::string>& written) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    std::vector<std::string> prefixes{kIncomingPrefix};
    for (const std::string& name : written) prefixes.push_back(name + ".tmp-");
    const time_t now = std::time(nullptr);
    size_t removed = 0;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        bool ours = false;
        for (const std::string& prefix : prefixes) ours = ours || isTemporaryOf(name, prefix);
        if (!ours) continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            now - st.st_mtime < kLeftoverAge)
            continue;
        if (::unlinkat(::dirfd(d), name.c_str(), 0) == 0) {
            ++removed;
            logLine("Files: removed %s%s, left half written by an earlier run", withSlash(dir).c_str(), name.c_str());
        }
    }
    ::closedir(d);
    return removed;
}

}  // namespace engine
