#include "host/desktop/DataDirLock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

DataDirLock::~DataDirLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

DataDirLock::State DataDirLock::acquire(const std::string& dir, std::string& why) {
    const std::string path = dir + "/" + kFileName;
    // Close-on-exec, so a page opener started from the game does not keep the directory
    // locked after the game ends; non-blocking, so a FIFO planted here cannot hang the start.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | flags);
    if (fd < 0) {
        bool special = errno == EISDIR || errno == ELOOP; // a directory, or a link not followed
        why = special ? path + " is not a regular file"
                      : "cannot open " + path + ": " + std::strerror(errno);
        return State::Unavailable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = path + " is not a regular file";
        return State::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return State::Busy;
        why = "cannot lock " + path + ": " + std::strerror(err);
        return State::Unavailable;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    return State::Owned;
}

bool claimDataDir(DataDirLock& lock, const std::string& dir, bool& noSave) {
    if (noSave)
        return true; // nothing will be written, so nothing needs owning
    std::string why;
    switch (lock.acquire(dir, why)) {
    case DataDirLock::State::Owned:
        return true;
    case DataDirLock::State::Busy:
        std::fprintf(
            stderr,
            "skyvane: the data directory %s is in use by another skyvane; quit that one first, "
            "or add --no-save to play without saving\n",
            dir.c_str());
        return false;
    case DataDirLock::State::Unavailable:
        break;
    }
    std::fprintf(stderr, "skyvane: %s; playing without saving\n", why.c_str());
    noSave = true;
    return true;
}
