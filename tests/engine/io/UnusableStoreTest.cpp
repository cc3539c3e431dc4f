// Store files the game cannot use as they are: someone else's schema, something that is not a
// file, a file that refuses writes, a store another process holds. Each is said once, at start;
// only damage is moved aside, and nothing saved is ever lost.
#include "engine/io/UserDefault.h"

#include "ChildProcess.h"
#include "ScratchDir.h"
#include "StoreLog.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using engine::UserDefault;
using namespace iotest;
namespace fs = std::filesystem;

namespace {

struct UnusableStoreTest : ::testing::Test {
    ScratchDir scratch;
    std::string path = scratch / "UserDefault.sqlite";
    StoreLog log;

    std::vector<std::string> storeLines() const { return log.lines(); }
    std::set<std::string> movedAside() const {
        std::set<std::string> names;
        for (const auto& name : listDir(scratch.path()))
            if (name.find(".corrupt-") != std::string::npos)
                names.insert(name);
        return names;
    }
    void saveCoins(int32_t coins) {
        UserDefault store(path);
        store.setIntegerForKey("saved_coins", coins);
        ASSERT_TRUE(store.flush());
    }
    int32_t savedCoins() { return UserDefault(path).getIntegerForKey("saved_coins", 500); }
};

// Runs SQL on the file directly, as another program would.
void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST_F(UnusableStoreTest, AStoreWhoseSchemaIsNotOursIsMovedAsideOnceAndTheFreshOneSaves) {
    struct Case {
        const char* what;
        const char* sql;
    };
    const Case cases[] = {
        {"a view named like the table",
         "CREATE VIEW entries AS SELECT 'k' AS key, 1 AS type, 2 AS value"},
        {"a trigger that aborts every write",
         "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
         "CREATE TRIGGER refuse BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'no'); END"},
        {"a table of other columns", "CREATE TABLE entries (name, score)"},
        {"a table beside ours",
         "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
         "CREATE TABLE highscores (name, score)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(scratch.path());
        fs::create_directories(scratch.path());
        log.clear();
        runSql(path, c.sql);
        auto foreign = readFile(path);
        {
            UserDefault store(path);
            EXPECT_TRUE(store.wasReset());
            store.setIntegerForKey("saved_coins", 7);
            EXPECT_TRUE(store.flush());
            EXPECT_TRUE(store.flush()); // and every flush after it
        }
        EXPECT_TRUE(readFile(path + ".corrupt-1") == foreign)
            << "the file was changed before it was moved";
        EXPECT_EQ(storeLines().size(), 1u);
        EXPECT_EQ(savedCoins(), 7);
        EXPECT_EQ(movedAside().size(), 1u);
    }
}

// A child process, so that a store that would hang opens under an alarm and the test still ends.
TEST_F(UnusableStoreTest, NothingButARegularFileIsOpenedAndValuesStayInMemory) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a FIFO as the store", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
        {"a FIFO as its journal",
         [](const std::string& p) { ::mkfifo((p + "-wal").c_str(), 0644); }},
        {"a directory as the store", [](const std::string& p) { fs::create_directory(p); }},
        {"a FIFO behind a link",
         [](const std::string& p) {
             ::mkfifo((p + ".target").c_str(), 0644);
             fs::create_symlink(p + ".target", p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(scratch.path());
        fs::create_directories(scratch.path());
        c.make(path);
        auto before = listDir(scratch.path());
        int status = runInChild([&] {
            ::alarm(10);
            UserDefault store(path);
            store.setIntegerForKey("saved_coins", 9);
            if (store.flush() || store.flush())
                return 1;
            if (store.getIntegerForKey("saved_coins") != 9)
                return 2;
            if (store.wasReset())
                return 3;
            return int(storeLines().size()) == 1 ? 0 : 4;
        });
        EXPECT_TRUE(exitedWith(status, 0)) << "child status " << status;
        EXPECT_EQ(listDir(scratch.path()), before); // nothing made, moved or replaced
    }
}

// The disk or the file refuses every write: said once at start, values read, never moved aside,
// and the next start the same (not a new ".corrupt-N" each launch).
TEST_F(UnusableStoreTest, AStoreThatRefusesWritesIsSaidOnceAndNeverMovedAside) {
    struct Case {
        const char* what;
        bool saveFirst;
        std::function<void(const std::string&)> refuse; // in the child, before opening
    };
    const Case cases[] = {
        {"a full disk and no store yet", false, [](const std::string&) { limitFileSize(0); }},
        {"a full disk under a saved store", true, [](const std::string&) { limitFileSize(0); }},
        {"a read-only store file", true,
         [](const std::string& p) {
             ::chmod(p.c_str(), 0444);
             if (::geteuid() == 0) { // root writes anyway: play a player who may not
                 ::chmod(fs::path(p).parent_path().c_str(), 0777);
                 if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                     ::_exit(20);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(scratch.path());
        fs::create_directories(scratch.path());
        if (c.saveFirst)
            saveCoins(1234);
        const int32_t expected = c.saveFirst ? 1234 : 500;
        for (int launch = 0; launch < 2; ++launch) {
            int status = runInChild([&] {
                c.refuse(path);
                log.clear();
                UserDefault store(path);
                if (store.wasReset())
                    return 1;
                if (store.getIntegerForKey("saved_coins", 500) != expected)
                    return 2;
                store.setIntegerForKey("saved_coins", 3);
                for (int i = 0; i < 3; ++i)
                    if (store.flush())
                        return 3;
                if (store.getIntegerForKey("saved_coins") != 3)
                    return 4;
                return storeLines().size() == 1 ? 0 : 10 + int(storeLines().size());
            });
            EXPECT_TRUE(exitedWith(status, 0))
                << "launch " << launch << ", child status " << status;
        }
        EXPECT_TRUE(movedAside().empty());
        ::chmod(path.c_str(), 0644);
        EXPECT_EQ(savedCoins(), expected);
    }
}

// Another process holds the store locked (here a second connection in exclusive mode, while all
// its data is still in the journal): the store is in use, not damaged.
TEST_F(UnusableStoreTest, AStoreLockedByAnotherProcessIsNeitherDamageNorMovedAside) {
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    for (const char* sql :
         {"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA journal_mode=WAL",
          "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
          "INSERT INTO entries VALUES ('saved_coins', 1, 4321)"})
        ASSERT_EQ(sqlite3_exec(holder, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    {
        UserDefault store(path);
        EXPECT_FALSE(store.wasReset());
        store.setIntegerForKey("saved_coins", 1);
        EXPECT_FALSE(store.flush()); // never written over the holder's values
        ASSERT_EQ(storeLines().size(), 1u);
        EXPECT_NE(storeLines()[0].find("in use"), std::string::npos) << storeLines()[0];
    }
    EXPECT_TRUE(movedAside().empty());
    sqlite3_close(holder);
    EXPECT_EQ(savedCoins(), 4321);
}

TEST_F(UnusableStoreTest, AStoreOpenedReadOnlyReadsTheFileAndNeverWritesIt) {
    saveCoins(1234);
    auto bytes = readFile(path);
    {
        UserDefault store(path, UserDefault::Access::ReadOnly);
        EXPECT_EQ(store.getIntegerForKey("saved_coins"), 1234);
        store.setIntegerForKey("saved_coins", 5);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.getIntegerForKey("saved_coins"), 5);
        EXPECT_EQ(store.unsavedKeys(), std::vector<std::string>{"saved_coins"});
    }
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(savedCoins(), 1234);
}

} // namespace
