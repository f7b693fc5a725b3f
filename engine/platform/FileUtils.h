#pragma once
// File access for the game: resources are found through an ordered list of
// search paths below the resource root; the writable directory holds what the
// game saves.
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& shared();

    // Root of the resource set; search paths are relative to it. Defaults to
    // $GD_RESOURCES, else the build's resource directory.
    void setResourceRoot(const std::string& root);
    const std::string& resourceRoot() const { return m_root; }

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& searchPaths() const { return m_searchPaths; }

    // Absolute path of `name`: tried below each search path in order, then
    // below the root, then as given. Returns "" when no file exists. Answers
    // are cached until `purgeCachedEntries`.
    std::string fullPathForFilename(const std::string& name);
    bool isFileExist(const std::string& name);

    // Whole file through the search paths (or an absolute path). False when
    // it cannot be read; `out` is then empty.
    bool getFileData(const std::string& name, std::vector<unsigned char>& out);
    std::string getStringFromFile(const std::string& name);

    // Writable directory, always ending in '/'. Created on first use.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath();

    void purgeCachedEntries();

    // Plain file helpers on absolute paths.
    // False for anything but a readable regular file (a directory in the
    // file's place is logged and refused).
    static bool readWholeFile(const std::string& path, std::vector<unsigned char>& out);
    // Nothing is at `path` (or a folder on the way to it is missing). A read
    // that failed on a path that is not missing met a file that exists and
    // cannot be read (no permission, an I/O error, too many open files, a
    // folder in its place): what it holds must not be written over.
    static bool isMissing(const std::string& path);
    // Writes `data` to a temporary file beside `path`, flushes it to disk and
    // renames it over `path`. On any failure the old file stays and false is
    // returned.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);

private:
    FileUtils();
    std::string m_root;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
    std::vector<std::pair<std::string, std::string>> m_cache;
};

}  // namespace eng
