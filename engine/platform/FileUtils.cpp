/*
 * Finds resource files by name, reads files whole and replaces saved ones in a single step.
 * Lookups go through one shared instance, which holds the root, the search paths and a cache of
 * found paths; changing the root or the search paths empties the cache, since old answers may no
 * longer hold. Reading and writing are static and take a plain path, without any search. The
 * writable directory is picked on first request unless one was set before, and is created again if
 * it has gone.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/WritableStorage.h"

namespace eng {
namespace {

bool regularFileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool makeDirectories(const std::string& dir) {
    std::string partial;
    for (size_t i = 0; i < dir.size(); ++i) {
        partial += dir[i];
        // Each prefix ending in a slash is made in turn, parents first: "/a/b/" makes "/a/" and
        // then "/a/b/". The test on i skips the root itself, and the last character counts as an
        // end even without a slash.
        if ((dir[i] == '/' && i > 0) || i + 1 == dir.size()) {
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

std::string defaultWritablePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return joinPath(xdg, "glimmerdrops/");
    if (const char* home = std::getenv("HOME"); home && *home) return joinPath(home, ".local/share/glimmerdrops/");
    return "/tmp/glimmerdrops/";
}

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() {
    const char* env = std::getenv("GD_RESOURCES");
    // Read once, when the shared instance is built; a later change of the variable has no effect.
    m_root = (env && *env) ? env : GD_DEFAULT_RESOURCES;
}

void FileUtils::setResourceRoot(const std::string& root) {
    m_root = root;
    purgeCachedEntries();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths = paths;
    purgeCachedEntries();
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty()) return "";
    for (const auto& entry : m_cache)
        if (entry.first == name) return entry.second;

    std::string found;
    if (name[0] == '/') {
        if (regularFileExists(name)) found = name;
    } else {
        for (const auto& dir : m_searchPaths) {
            // An empty search path joins to the root itself, because joinPath returns the other
            // part unchanged.
            std::string candidate = joinPath(joinPath(m_root, dir), name);
            if (regularFileExists(candidate)) {
                found = candidate;
                break;
            }
        }
        if (found.empty() && regularFileExists(joinPath(m_root, name))) found = joinPath(m_root, name);
        // As given, a relative name is resolved against the process's working directory.
        if (found.empty() && regularFileExists(name)) found = name;
    }
    // Only hits are remembered. A missing file is looked for again on each call, so one that
    // appears later is found without a purge.
    if (!found.empty()) m_cache.emplace_back(name, found);
    return found;
}

bool FileUtils::isFileExist(const std::string& name) { return !fullPathForFilename(name).empty(); }

bool FileUtils::getFileData(const std::string& name, std::vector<unsigned char>& out) {
    // Cleared here as well, because the return for an unknown name never reaches readWholeFile.
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    return readWholeFile(path, out);
}

std::string FileUtils::getStringFromFile(const std::string& name) {
    std::vector<unsigned char> data;
    // A missing file and an empty one both give ""; call getFileData to tell them apart.
    if (!getFileData(name, data)) return "";
    return std::string(data.begin(), data.end());
}

void FileUtils::setWritablePath(const std::string& dir) {
    // An empty path is kept empty, which makes getWritablePath choose the default again.
    m_writablePath = dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

std::string FileUtils::getWritablePath() {
    if (m_writablePath.empty()) {
        const char* env = std::getenv("GD_DATA_DIR");
        setWritablePath(env && *env ? env : defaultWritablePath());
    }
    // Tried on every call, not just the first. A failure is only logged and the path still
    // returned, so callers learn of it when their own write fails.
    if (!makeDirectories(m_writablePath)) log("FileUtils: cannot create writable directory %s", m_writablePath.c_str());
    return m_writablePath;
}

void FileUtils::purgeCachedEntries() { m_cache.clear(); }

bool FileUtils::readWholeFile(const std::string& path, std::vector<unsigned char>& out) {
    out.clear();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;  // absent: the caller decides what that means
    // A directory (or a device, a pipe) opens as a stream but has no size to
    // read: sizing a buffer from it asks for an absurd allocation.
    if (!S_ISREG(st.st_mode)) {
        log("FileUtils: %s is not a regular file, not read", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("FileUtils: cannot open %s", path.c_str());
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    // An empty file skips the read and counts as success. A short read empties the buffer, so no
    // caller sees half a file.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        out.clear();
        return false;
    }
    return true;
}

bool FileUtils::isMissing(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return false;
    // errno is still the one set by the stat above. Other errors, such as a denied folder, say
    // nothing about absence and give false.
    return errno == ENOENT || errno == ENOTDIR;
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    // Kept in the same directory, hence on the same file system, which rename needs to swap the
    // file in one step.
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        log("FileUtils: cannot open %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (written < size) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a power cut could leave the final name
    // on an incomplete file.
    bool ok = written == size && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write, and its own error also counts
    // as a failed save.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        log("FileUtils: saving %s failed: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    // A path without a slash has no directory part, and the directory sync is skipped. That sync
    // is best effort: its result does not change the answer.
    if (!dir.empty()) {
        int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    keepWritableFiles();
    return true;
}

}  // namespace eng
