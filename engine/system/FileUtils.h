#pragma once
// Asset lookup through a search path, whole-file reads and the writable directory.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& getInstance();

    // Directories searched in order for relative names. Absolute names are used as they are.
    void setSearchPaths(std::vector<std::string> dirs);
    void addSearchPath(const std::string& dir, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // Changes whenever the search paths do, so a caller may keep what it looked up until then.
    unsigned getSearchPathsRevision() const { return searchPathsRevision_; }

    // Full path of an existing file, or "" when no directory holds it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole-file reads through fullPathForFilename; nullopt when missing or unreadable.
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;
    // At most the first `maxBytes` of a file (a header), without reading the rest.
    std::optional<std::vector<uint8_t>> getFileHead(const std::string& name, size_t maxBytes) const;

    // The directory for saves and downloads (ends with '/'); created on first use. The host
    // sets it; until then it is the working directory.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // Writes to a temporary file in the same directory, syncs it, then renames it over
    // `path`, so a reader never sees a partial file. Returns false and leaves `path` as it was
    // on any failure.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);
    // True when the file was removed; a missing file gives false without a log line.
    static bool removeFile(const std::string& path);
    // What stands at `path` when it is there and is not a regular file (symbolic links
    // followed): "a FIFO", "a device", "a directory", ...; nullptr for a regular file or none.
    static const char* nonRegularFileKind(const std::string& path);

  private:
    std::vector<std::string> searchPaths_;
    unsigned searchPathsRevision_ = 0;
    // Filled with the default and created lazily by getWritablePath().
    mutable std::string writablePath_;
    mutable bool writableReady_ = false;
};

} // namespace engine
