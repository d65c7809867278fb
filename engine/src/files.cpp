// Resource lookup along the search paths, the writable directory, and atomic writes.
#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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

std::string Files::resolve(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    for (const std::string& dir : searchPaths_) {
        std::string full = dir.empty() ? name : withSlash(dir) + name;
        if (isRegularFile(full)) return full;
    }
    // With no search path a relative name is taken from the working directory.
    if (searchPaths_.empty() && isRegularFile(name)) return name;
    return "";
}

bool Files::read(const std::string& name, std::vector<unsigned char>& out) const {
    out.clear();
    std::string path = resolve(name);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        out.clear();
        return false;
    }
    return true;
}

bool Files::readText(const std::string& name, std::string& out) const {
    std::vector<unsigned char> bytes;
    if (!read(name, bytes)) {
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
int WriteCalls::remove(const std::string& path) { return ::unlink(path.c_str()); }

WriteCalls& Files::writeCalls() {
    static WriteCalls real;
    return writeCalls_ ? *writeCalls_ : real;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error,
                         WriteCalls* calls) {
    WriteCalls& sys = calls ? *calls : Files::instance().writeCalls();
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    // Removes the temporary file without losing the errno that explains the failure.
    auto discard = [&](const std::string& tmp) {
        int saved = errno;
        sys.remove(tmp);
        errno = saved;
    };
    std::string tmp = path + ".tmp-XXXXXX";
    int fd = sys.createTemporary(tmp);
    if (fd < 0) return fail("cannot create " + tmp);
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
            discard(tmp);
            return fail("cannot write " + tmp);
        }
        p += n;
        left -= size_t(n);
    }
    ::fchmod(fd, 0644);
    if (sys.close(fd) != 0) {
        discard(tmp);
        return fail("cannot close " + tmp);
    }
    if (sys.rename(tmp, path) != 0) {
        discard(tmp);
        return fail("cannot rename " + tmp + " to " + path);
    }
    return true;
}

}  // namespace engine
