// Where resources are read from and where the game may write.
// Resource names are looked up in an ordered list of folders (the art folder first); the
// writable directory is one folder the application owns: the host sets it, or names the
// application and gets $XDG_DATA_HOME/<name>, else ~/.local/share/<name> (with no name, the
// working directory). Nothing here caches file contents or logs: callers say what failed.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Files {
public:
    static Files& instance();
    // Folders searched, in order, for a relative resource name.
    void setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // The full path of a resource, or "" when no folder has it. Absolute names are kept as they are.
    std::string resolve(const std::string& name) const;
    // Reads a whole resource; false (and `out` empty) when it is missing or unreadable.
    bool read(const std::string& name, std::vector<unsigned char>& out) const;
    bool readText(const std::string& name, std::string& out) const;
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

private:
    std::vector<std::string> searchPaths_;
    std::string appName_;
    std::string writable_;  // "" until set or first derived from the name
    bool writableGiven_ = false;  // set by setWritableDirectory, not derived
    bool writableMade_ = false;  // mkdir -p done for the current writable_
};

// Writes bytes to a temporary file beside `path` and renames it over `path`, so no reader sees
// a half-written file. Returns false and sets `error` on failure (nothing is left behind).
bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error);

}  // namespace engine
