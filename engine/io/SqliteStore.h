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
    // Why a store file could not be opened for writing.
    enum class Fault {
        None,
        Damaged,  // not a database, corrupt, or a schema that is not ours: move it aside
        Refused,  // the disk or the file refuses writes (full, read-only, I/O): keep it as it is
        Busy,     // another process holds it locked: keep it as it is
        NotAFile, // a FIFO, device or directory stands at the path: never open it
    };

    // Opens or creates the file, checks its integrity and schema and reads every entry.
    // nullopt (with `why` and `fault` filled) when the file is unusable for writing.
    static std::optional<SqliteStore> open(const std::string& path, std::string& why,
                                           std::map<std::string, StoredValue>& entries,
                                           Fault& fault);
    // Reads the entries of a store without writing to it; a file that does not exist yet or
    // holds no table reads as empty. For a store that cannot be written.
    static bool readOnly(const std::string& path, std::map<std::string, StoredValue>& entries,
                         std::string& why);
    // Why the store at `path` or one of its journal files is not a regular file, or "".
    static std::string specialFileAt(const std::string& path);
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
