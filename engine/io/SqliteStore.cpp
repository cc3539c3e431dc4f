#include "engine/io/SqliteStore.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"

#include <sqlite3.h>

#include <cstdio>
#include <sys/stat.h>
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

constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS entries ("
                                     "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// Only a file that is not a database, is corrupt or holds someone else's schema counts as
// damaged; a full or read-only disk, I/O errors and locks held by others leave it as it is.
SqliteStore::Fault faultOf(sqlite3* db) {
    switch (db ? sqlite3_errcode(db) & 0xff : SQLITE_OK) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return SqliteStore::Fault::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
        return SqliteStore::Fault::Damaged;
    default:
        return SqliteStore::Fault::Refused;
    }
}

enum class Schema { Empty, Ours, Foreign, Unreadable };

// Our schema is the entries table with its three columns and the index of its key, nothing
// more: a view, a trigger or another table in its place would make every commit fail or
// do something else than store the values.
Schema readSchema(sqlite3* db, std::string& why) {
    bool table = false;
    {
        Statement st(db, "SELECT type, name FROM sqlite_master");
        if (!st.ok()) {
            why = std::string("reading the schema: ") + sqlite3_errmsg(db);
            return Schema::Unreadable;
        }
        int rc;
        int objects = 0;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            ++objects;
            auto text = [&](int column) {
                auto t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column));
                return std::string(t ? t : "");
            };
            std::string type = text(0), name = text(1);
            if (type == "table" && name == "entries")
                table = true;
            else if (!(type == "index" && name == "sqlite_autoindex_entries_1")) {
                why = "the schema is not a store's: it holds the " + type + " " + name;
                return Schema::Foreign;
            }
        }
        if (rc != SQLITE_DONE) {
            why = std::string("reading the schema: ") + sqlite3_errmsg(db);
            return Schema::Unreadable;
        }
        if (objects == 0)
            return Schema::Empty;
    }
    if (!table) {
        why = "the schema is not a store's: it has no entries table";
        return Schema::Foreign;
    }
    Statement columns(db, "PRAGMA table_info(entries)");
    if (!columns.ok()) {
        why = std::string("reading the schema: ") + sqlite3_errmsg(db);
        return Schema::Unreadable;
    }
    const char* expected[] = {"key", "type", "value"};
    int n = 0;
    bool keyIsPrimary = false;
    while (sqlite3_step(columns.get()) == SQLITE_ROW) {
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
        if (n >= 3 || !name || std::string(name) != expected[n]) {
            n = -1;
            break;
        }
        keyIsPrimary |= n == 0 && sqlite3_column_int(columns.get(), 5) == 1;
        ++n;
    }
    if (n != 3 || !keyIsPrimary) {
        why = "the schema is not a store's: the entries table has other columns";
        return Schema::Foreign;
    }
    return Schema::Ours;
}

// The file name as an SQLite URI path: the characters that end or escape a path are escaped.
std::string uriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Reads a store through an open read-only handle; no table at all reads as no entries.
bool readFrom(sqlite3* db, std::map<std::string, StoredValue>& entries, std::string& why) {
    entries.clear();
    switch (readSchema(db, why)) {
    case Schema::Empty:
        return true;
    case Schema::Ours:
        return readEntries(db, entries, why);
    default:
        return false;
    }
}

} // namespace

std::string SqliteStore::specialFileAt(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string name = path + suffix;
        if (const char* kind = FileUtils::nonRegularFileKind(name))
            return name + " is " + kind + ", not a regular file";
    }
    return "";
}

bool SqliteStore::readOnly(const std::string& path, std::map<std::string, StoredValue>& entries,
                           std::string& why) {
    if (std::string special = specialFileAt(path); !special.empty()) {
        why = special;
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        entries.clear(); // nothing saved yet
        return true;
    }
    // First as a reader beside any writer, so the journal's commits are seen; when that cannot
    // be (no room or no right to make the shared-memory file, a lock held), the file alone.
    std::string uri = "file:" + uriPath(path);
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2((uri + query).c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        SqliteStore store(raw);
        if (rc != SQLITE_OK) {
            why = std::string("cannot open to read: ") +
                  (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
            continue;
        }
        if (readFrom(raw, entries, why))
            return true;
    }
    entries.clear();
    return false;
}

std::optional<SqliteStore> SqliteStore::open(const std::string& path, std::string& why,
                                             std::map<std::string, StoredValue>& entries,
                                             Fault& fault) {
    fault = Fault::None;
    auto fail = [&](sqlite3* db) {
        fault = faultOf(db);
        return std::nullopt;
    };
    auto refuse = [&](Fault kind, std::string reason) {
        fault = kind;
        why = std::move(reason);
        return std::nullopt;
    };
    // Opening a FIFO would wait for a writer for ever, and a device is nobody's store.
    if (std::string special = specialFileAt(path); !special.empty())
        return refuse(Fault::NotAFile, special);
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
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // A file without write permission opens read-only without a word, and then every commit
    // would fail.
    if (sqlite3_db_readonly(raw, "main") == 1)
        return refuse(Fault::Refused, "the file is read-only");

    // Reading the schema is the first access to the file, so a file that is not a database
    // shows up here; and someone else's file is left exactly as it was found.
    Schema schema = readSchema(raw, why);
    if (schema == Schema::Foreign)
        return refuse(Fault::Damaged, why);
    if (schema == Schema::Unreadable)
        return fail(raw);
    // The full check: a damaged schema record passes quick_check, and then every later
    // commit fails, so nothing would ever be saved again.
    auto check = queryText(raw, "PRAGMA integrity_check", why);
    if (!check)
        return fail(raw);
    if (*check != "ok")
        return refuse(Fault::Damaged, "integrity check failed: " + *check);
    auto mode = queryText(raw, "PRAGMA journal_mode=WAL", why);
    if (!mode)
        return fail(raw);
    if (*mode != "wal") // the disk would not take the journal files
        return refuse(Fault::Refused, "journal mode stays " + *mode);
    if (!exec(raw, "PRAGMA synchronous=FULL", why))
        return fail(raw);
    if (schema == Schema::Empty && !exec(raw, kCreateTable, why))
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
