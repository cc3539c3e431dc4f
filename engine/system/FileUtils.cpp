/*
 * Finds asset files by name and reads, writes and removes whole files through POSIX calls. Reads
 * by name first go through fullPathForFilename, whose empty result means there is no regular file
 * to open. Writes and removals take their path as given and do not consult the search path. Search
 * directories and the writable directory are stored ending in '/', so a name can simply be
 * appended. Failures are reported through the return value, in many cases with a warning in the
 * log as well.
 */
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr const char* kTag = "FileUtils";

// An empty string stays empty, so as a search path it stands for the working directory; adding '/'
// would turn it into the root.
std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// stat follows symbolic links, so a link to a regular file counts. Folders and FIFOs do not, which
// matters because opening a FIFO for reading can block until something writes to it.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads in chunks rather than trusting the size from stat, so files that grow or report no
// size still read whole.
template <class Buffer> std::optional<Buffer> readWhole(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        logWarn(kTag, "cannot open " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    Buffer out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        out.reserve(size_t(st.st_size));
    char chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the call before any byte arrived, so trying again loses nothing.
        if (n < 0 && errno == EINTR)
            continue;
        // The bytes gathered so far are dropped, so a caller gets the whole file or nothing. The
        // log line comes before close, which could change errno.
        if (n < 0) {
            logWarn(kTag, "cannot read " + path + ": " + std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return out;
}

// write may accept fewer bytes than it was offered: if 4 of 10 are taken, p moves on by 4 and 6
// remain. With size 0 nothing is written and the result is true.
bool writeAll(int fd, const void* data, size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, since retrying without progress could loop forever.
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// "saves/a.dat" gives "saves" and "a.dat" gives ".". "/a.dat" needs its own case, because cutting
// at the slash would leave an empty string.
std::string parentDir(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The engine knows no product, so it has no per-user directory of its own: the host names
// one. Until then the working directory, so that a tool or a test never writes among a
// player's saves.
std::string defaultWritablePath() {
    // Absolute, so that a path made from it never goes through the asset search path.
    std::error_code ec;
    // The error_code overload reports a working directory that cannot be determined through ec,
    // where the other overload would throw.
    std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? "./" : withTrailingSlash(here.string());
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> dirs) {
    // Raised even when the new list equals the old one; a changed number means only that lookups
    // must be repeated.
    ++searchPathsRevision_;
    searchPaths_.clear();
    for (auto& d : dirs)
        searchPaths_.push_back(withTrailingSlash(std::move(d)));
}

// A directory put in front hides files of the same name in those after it. Directories already
// listed are added again.
void FileUtils::addSearchPath(const std::string& dir, bool front) {
    ++searchPathsRevision_;
    auto d = withTrailingSlash(dir);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), d);
    else
        searchPaths_.push_back(d);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return "";
    // The system calls stop at the first NUL, so the file checked would differ from the name
    // handed back.
    if (name.find('\0') != std::string::npos) {
        logWarn(kTag, "refused a file name containing NUL");
        return "";
    }
    if (name.front() == '/')
        return isRegularFile(name) ? name : "";
    // With no search path set, relative names are taken from the working directory.
    if (searchPaths_.empty())
        return isRegularFile(name) ? name : "";
    // The first directory holding the file wins: with "patch/" before "base/", "a.png" comes from
    // "patch/" when both have it.
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate))
            return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        // Cuts the name at a NUL for the log; without one, find gives npos and substr keeps the
        // whole name.
        logWarn(kTag, "file not found: " + name.substr(0, name.find('\0')));
        return std::nullopt;
    }
    return readWhole<std::string>(path);
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        logWarn(kTag, "file not found: " + name.substr(0, name.find('\0')));
        return std::nullopt;
    }
    return readWhole<std::vector<uint8_t>>(path);
}

std::optional<std::vector<uint8_t>> FileUtils::getFileHead(const std::string& name,
                                                           size_t maxBytes) const {
    std::string path = fullPathForFilename(name);
    if (path.empty())
        return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The full maxBytes are allocated before reading, however small the file is.
    std::vector<uint8_t> head(maxBytes);
    size_t got = 0;
    while (got < maxBytes) {
        ssize_t n = ::read(fd, head.data() + got, maxBytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        // A read error ends the loop just as the end of the file does, so the caller gets a
        // shorter head and not nullopt.
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    // A 20-byte file asked for 64 bytes gives a vector of 20.
    head.resize(got);
    return head;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withTrailingSlash(dir);
    // Makes the next getWritablePath() create the new directory. An empty dir brings back the
    // default.
    writableReady_ = false;
}

std::string FileUtils::getWritablePath() const {
    if (writablePath_.empty())
        writablePath_ = defaultWritablePath();
    // A directory that already exists is no error. After a failure the flag stays false, so each
    // later call tries again, and the path is returned regardless.
    if (!writableReady_) {
        std::error_code ec;
        std::filesystem::create_directories(writablePath_, ec);
        if (ec)
            logError(kTag,
                     "cannot create writable directory " + writablePath_ + ": " + ec.message());
        else
            writableReady_ = true;
    }
    return writablePath_;
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty() || path.find('\0') != std::string::npos || path.back() == '/') {
        logWarn(kTag, "refused to write to an invalid path");
        return false;
    }
    // The temporary file lives next to the target so the rename stays on one file system.
    std::string temp = path + ".tmp-XXXXXX";
    // mkstemp replaces the X's inside temp with a unique suffix, so from here on temp holds the
    // real file name.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        logWarn(kTag, "cannot create a temporary file for " + path + ": " + std::strerror(errno));
        return false;
    }
    // errno is saved first because close and unlink may overwrite it. Removing the temporary file
    // keeps failed writes from piling up beside the target.
    auto fail = [&](const char* what) {
        int err = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        logWarn(kTag, std::string("cannot ") + what + " " + path + ": " + std::strerror(err));
        return false;
    };
    ::fchmod(fd, 0644);
    if (!writeAll(fd, data, size))
        return fail("write");
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    if (::fsync(fd) != 0)
        return fail("sync");
    int closed = ::close(fd);
    // Stops fail from closing the descriptor a second time, when its number may already belong to
    // another file.
    fd = -1;
    if (closed != 0)
        return fail("close");
    // Until this step the old file is untouched; rename swaps in the new one in a single step.
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail("replace");

    // Without syncing the directory the rename itself may not survive a power cut.
    int dirFd = ::open(parentDir(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place, so trouble with the directory is at most logged and the
    // result is still true.
    if (dirFd >= 0) {
        if (::fsync(dirFd) != 0)
            logWarn(kTag, "cannot sync the directory of " + path + ": " + std::strerror(errno));
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    if (::unlink(path.c_str()) == 0)
        return true;
    // A file that was not there is an ordinary outcome and stays out of the log.
    if (errno != ENOENT)
        logWarn(kTag, "cannot remove " + path + ": " + std::strerror(errno));
    return false;
}

// Any stat failure, a denied folder included, gives nullptr like a missing file. The results are
// string literals, so callers must not free them.
const char* FileUtils::nonRegularFileKind(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return nullptr;
    if (S_ISFIFO(st.st_mode))
        return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "a device";
    if (S_ISDIR(st.st_mode))
        return "a directory";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    return "not a regular file";
}

} // namespace engine
