#pragma once
// Typed key-value store kept in an SQLite file. Reads come from memory; writes stay pending
// until flush(), which commits them in one transaction (WAL, synchronous FULL).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using StoredValue = std::variant<bool, int32_t, std::string>;

class UserDefault {
  public:
    enum class Access {
        ReadWrite,
        ReadOnly, // reads what the file holds and never writes it: flushes keep values pending
    };

    // The process-wide store. Its file is "<writable path>/UserDefault.sqlite" unless
    // setStoreFile was called before the first getInstance().
    static UserDefault& getInstance();
    static void setStoreFile(const std::string& path, Access access = Access::ReadWrite);
    // Closes the process-wide store (pending writes are dropped); the next getInstance() reopens.
    static void destroyInstance();

    // Opens (or creates) a store at `path`. A damaged file (not a database, failing its
    // integrity check, or with a schema that is not ours) is renamed to "<path>.corrupt-<n>"
    // and a fresh store is started; wasReset() then turns true. A file that cannot be written
    // (full or read-only disk, read-only file, locked by another process) is never moved: its
    // values are read and changes are kept in memory, retried at each flush when the values
    // could be read. Anything but a regular file at the path is not opened at all. Each case
    // is said once, in one log line, here.
    explicit UserDefault(const std::string& path, Access access = Access::ReadWrite);
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int32_t value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Commits every pending write; returns false (and keeps them pending) when the disk refuses.
    // A refusal is logged once until a flush succeeds again.
    bool flush();

    // Every key with its value, pending writes included (for the state dump).
    std::map<std::string, StoredValue> allEntries() const;
    // The keys written and not yet committed to the file, in key order.
    std::vector<std::string> unsavedKeys() const;
    bool wasReset() const { return wasReset_; }
    const std::string& path() const { return path_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    bool wasReset_ = false;

    void openUnwritable(const std::string& why, bool retry);
    bool reopen();
};

} // namespace engine
