#pragma once
// One process owns a data directory at a time: an exclusive lock on a file in it, which the
// kernel drops when the process ends however it ends.
#include <string>

class DataDirLock {
  public:
    enum class State { Owned, Busy, Unavailable };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    static constexpr const char* kFileName = "skyvane.lock";

    // Takes the lock of `dir` without waiting. Busy: another process holds it. Unavailable:
    // the lock file cannot be made or is not a regular file (`why` says which).
    State acquire(const std::string& dir, std::string& why);

  private:
    int fd_ = -1;
};

// The program's use of the lock: true when the run may go on. A directory in use stops the
// program with one line unless `noSave` asks to play without saving; a directory that cannot
// be locked is played without saving, said in one line. `noSave` turns true then.
bool claimDataDir(DataDirLock& lock, const std::string& dir, bool& noSave);
