#pragma once
// The SQLite file behind UserDefault: one table of (key, type, value), read whole on open and
// written in single transactions. Internal to engine/io.
#include "engine/io/UserDefault.h"

#include <map>
#include <optional>
#include <string>

struct sqlite3;

namespace engine {

class SqliteStore {
  public:
    // Opens or creates the file, checks its integrity and reads every entry. nullopt (with
    // `why` filled) when the file is unusable; `damaged` then tells whether the file itself is
    // broken (not a database, corrupt) rather than the disk refusing (full, read-only, I/O).
    static std::optional<SqliteStore> open(const std::string& path, std::string& why,
                                           std::map<std::string, StoredValue>& entries, bool& damaged);
    // Reads the entries of a store without writing anything (no journal, no locks); for a disk
    // that refuses writes.
    static bool readOnly(const std::string& path, std::map<std::string, StoredValue>& entries,
                         std::string& why);
    SqliteStore(SqliteStore&& other) noexcept;
    SqliteStore& operator=(SqliteStore&& other) noexcept;
    ~SqliteStore();

    // Writes all `changes` in one transaction; on failure nothing of them is kept.
    bool commit(const std::map<std::string, StoredValue>& changes, std::string& why);

  private:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

} // namespace engine
