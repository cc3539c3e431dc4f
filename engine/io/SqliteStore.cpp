#include "engine/io/SqliteStore.h"
#include "engine/system/Services.h"

#include <sqlite3.h>

#include <utility>

namespace engine {
namespace {

enum StoredType { kBool = 0, kInteger = 1, kString = 2 };

// Finalizes on every path out of a function.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_; }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

bool exec(sqlite3* db, const char* sql, std::string& why) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return true;
    why = std::string(sql) + ": " + (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
}

// First column of the first row as text, for pragmas that answer with one value.
std::optional<std::string> queryText(sqlite3* db, const char* sql, std::string& why) {
    Statement st(db, sql);
    if (!st.ok()) {
        why = std::string(sql) + ": " + sqlite3_errmsg(db);
        return std::nullopt;
    }
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) {
        why = std::string(sql) + ": " + sqlite3_errmsg(db);
        return std::nullopt;
    }
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    return std::string(text ? text : "");
}

bool readEntries(sqlite3* db, std::map<std::string, StoredValue>& entries, std::string& why) {
    Statement st(db, "SELECT key, type, value FROM entries");
    if (!st.ok()) {
        why = std::string("reading entries: ") + sqlite3_errmsg(db);
        return false;
    }
    int rc;
    int skipped = 0;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        auto keyText = reinterpret_cast<const char*>(sqlite3_column_blob(st.get(), 0));
        std::string key(keyText ? keyText : "", size_t(sqlite3_column_bytes(st.get(), 0)));
        switch (sqlite3_column_int(st.get(), 1)) {
        case kBool:
            entries[key] = sqlite3_column_int(st.get(), 2) != 0;
            break;
        case kInteger:
            entries[key] = int32_t(sqlite3_column_int(st.get(), 2));
            break;
        case kString: {
            auto bytes = static_cast<const char*>(sqlite3_column_blob(st.get(), 2));
            int n = sqlite3_column_bytes(st.get(), 2);
            entries[key] = std::string(bytes ? bytes : "", bytes ? size_t(n) : 0);
            break;
        }
        default:
            ++skipped;
            break;
        }
    }
    if (rc != SQLITE_DONE) {
        why = std::string("reading entries: ") + sqlite3_errmsg(db);
        return false;
    }
    if (skipped > 0)
        logWarn("UserDefault", "ignored " + std::to_string(skipped) + " entries of unknown type");
    return true;
}

bool bindValue(sqlite3_stmt* st, const StoredValue& value) {
    if (auto* b = std::get_if<bool>(&value))
        return sqlite3_bind_int(st, 2, kBool) == SQLITE_OK &&
               sqlite3_bind_int(st, 3, *b ? 1 : 0) == SQLITE_OK;
    if (auto* i = std::get_if<int32_t>(&value))
        return sqlite3_bind_int(st, 2, kInteger) == SQLITE_OK &&
               sqlite3_bind_int(st, 3, *i) == SQLITE_OK;
    const auto& s = std::get<std::string>(value);
    // A null pointer would bind SQL NULL; an empty string must stay an empty blob.
    return sqlite3_bind_int(st, 2, kString) == SQLITE_OK &&
           sqlite3_bind_blob64(st, 3, s.empty() ? "" : s.data(), s.size(), SQLITE_TRANSIENT) ==
               SQLITE_OK;
}

} // namespace

namespace {
// Only a file that is not a database or is corrupt counts as damaged; a full or read-only disk
// and I/O errors leave the file as it is.
bool isDamage(sqlite3* db) {
    int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_OK;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_SCHEMA ||
           code == SQLITE_FORMAT || code == SQLITE_ERROR;
}
} // namespace

bool SqliteStore::readOnly(const std::string& path, std::map<std::string, StoredValue>& entries,
                           std::string& why) {
    sqlite3* raw = nullptr;
    std::string uri = "file:" + path + "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    SqliteStore store(raw);
    if (rc != SQLITE_OK) {
        why = std::string("cannot open to read: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return false;
    }
    entries.clear();
    return readEntries(raw, entries, why);
}

std::optional<SqliteStore> SqliteStore::open(const std::string& path, std::string& why,
                                             std::map<std::string, StoredValue>& entries,
                                             bool& damaged) {
    damaged = false;
    auto fail = [&](sqlite3* db) {
        damaged = isDamage(db);
        return std::nullopt;
    };
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    SqliteStore store(raw); // closes the handle even when opening failed
    if (rc != SQLITE_OK) {
        why = std::string("cannot open: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return fail(raw);
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);

    // Reading the journal mode is the first access to the file, so a file that is not a
    // database shows up here.
    auto mode = queryText(raw, "PRAGMA journal_mode=WAL", why);
    if (!mode)
        return fail(raw);
    if (*mode != "wal") {
        why = "journal mode stays " + *mode; // the disk would not take the journal files
        return std::nullopt;
    }
    if (!exec(raw, "PRAGMA synchronous=FULL", why))
        return fail(raw);
    // The full check: a damaged schema record passes quick_check, and then every later
    // commit fails, so nothing would ever be saved again.
    auto check = queryText(raw, "PRAGMA integrity_check", why);
    if (!check)
        return fail(raw);
    if (*check != "ok") {
        why = "integrity check failed: " + *check;
        damaged = true;
        return std::nullopt;
    }
    if (!exec(raw,
              "CREATE TABLE IF NOT EXISTS entries ("
              "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
              why))
        return fail(raw);
    entries.clear();
    if (!readEntries(raw, entries, why))
        return fail(raw);
    return std::optional<SqliteStore>(std::move(store));
}

SqliteStore::SqliteStore(SqliteStore&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteStore& SqliteStore::operator=(SqliteStore&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

SqliteStore::~SqliteStore() {
    sqlite3_close_v2(db_);
}

bool SqliteStore::commit(const std::map<std::string, StoredValue>& changes, std::string& why) {
    if (changes.empty())
        return true;
    if (!exec(db_, "BEGIN IMMEDIATE", why))
        return false;
    auto rollback = [&] {
        std::string ignored;
        exec(db_, "ROLLBACK", ignored);
        return false;
    };
    {
        Statement st(db_, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)");
        if (!st.ok()) {
            why = std::string("preparing the write: ") + sqlite3_errmsg(db_);
            return rollback();
        }
        for (const auto& [key, value] : changes) {
            sqlite3_reset(st.get());
            sqlite3_clear_bindings(st.get());
            bool bound = sqlite3_bind_text64(st.get(), 1, key.data(), key.size(), SQLITE_TRANSIENT,
                                             SQLITE_UTF8) == SQLITE_OK &&
                         bindValue(st.get(), value);
            if (!bound || sqlite3_step(st.get()) != SQLITE_DONE) {
                why = "writing \"" + key + "\": " + sqlite3_errmsg(db_);
                return rollback();
            }
        }
    }
    if (!exec(db_, "COMMIT", why))
        return rollback();
    return true;
}

} // namespace engine
