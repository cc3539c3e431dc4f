#pragma once
// Typed key-value store kept in an SQLite file. Reads come from memory; writes stay pending
// until flush(), which commits them in one transaction (WAL, synchronous FULL).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace engine {

using StoredValue = std::variant<bool, int32_t, std::string>;

class UserDefault {
public:
    // The process-wide store. Its file is "<writable path>/UserDefault.sqlite" unless
    // setStoreFile was called before the first getInstance().
    static UserDefault& getInstance();
    static void setStoreFile(const std::string& path);
    // Closes the process-wide store (pending writes are dropped); the next getInstance() reopens.
    static void destroyInstance();

    // Opens (or creates) a store at `path`. A file that cannot be opened or fails its
    // integrity check is renamed to "<path>.corrupt-<n>" and a fresh store is started;
    // one line says so in the log and wasReset() turns true.
    explicit UserDefault(const std::string& path);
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
    bool flush();

    // Every key with its value, pending writes included (for the state dump).
    std::map<std::string, StoredValue> allEntries() const;
    bool wasReset() const { return wasReset_; }
    const std::string& path() const { return path_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    bool wasReset_ = false;
};

} // namespace engine
