/*
 * Keeps typed settings in memory and saves them through SqliteStore. Setters change only the
 * pending map, getters look in pending before stored, and flush commits pending in one transaction
 * before folding it into stored. The constructor opens the file and sorts failures: a damaged
 * store is moved aside and replaced, one that refuses writes or is locked is only read, and a
 * special file is left untouched. In every case the object stays usable from memory, and later
 * flushes report whether values reached the disk.
 */
#include "engine/io/UserDefault.h"
#include "engine/io/SqliteStore.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace engine {
namespace {

constexpr const char* kTag = "UserDefault";

// Uses lstat, so a symbolic link counts by itself, even one whose target is gone; such a name is
// not free for a moved store.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Moves the store and its WAL companions to the first free "<path>.corrupt-<n>", keeping the
// companions' suffixes so the moved copy still opens with its journal. Returns the new name.
std::optional<std::string> moveAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        // All three names must be free, so a copy never mixes with an older one: a leftover
        // "<path>.corrupt-1-wal" alone is enough to make n = 2 the first candidate.
        if (exists(target) || exists(target + "-wal") || exists(target + "-shm"))
            continue;
        // The main file goes first, and if it cannot be moved the companions stay beside it. When
        // it is already gone, its companions are still moved away from the path.
        if (exists(path) && std::rename(path.c_str(), target.c_str()) != 0) {
            logError(kTag, "cannot move " + path + " aside: " + std::strerror(errno));
            return std::nullopt;
        }
        for (const char* suffix : {"-wal", "-shm"})
            if (exists(path + suffix))
                std::rename((path + suffix).c_str(), (target + suffix).c_str());
        return target;
    }
    logError(kTag, "no free name to move " + path + " aside");
    return std::nullopt;
}

struct StoreFileSetting {
    std::string path;
    UserDefault::Access access = UserDefault::Access::ReadWrite;
};

StoreFileSetting& configuredStoreFile() {
    static StoreFileSetting setting;
    return setting;
}

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

// The first map that holds the key decides, even when the type differs. With 5 stored as an
// integer and "x" pending as a string under the same key, an integer lookup gives nullopt, so the
// getter returns its default rather than the outdated 5.
template <class T>
std::optional<T> lookup(const std::map<std::string, StoredValue>& pending,
                        const std::map<std::string, StoredValue>& stored, const std::string& key) {
    for (const auto* map : {&pending, &stored}) {
        auto it = map->find(key);
        if (it == map->end())
            continue;
        if (auto* v = std::get_if<T>(&it->second))
            return *v;
        return std::nullopt; // stored under another type
    }
    return std::nullopt;
}

} // namespace

struct UserDefault::Impl {
    std::optional<SqliteStore> store; // empty while no file can be written
    std::map<std::string, StoredValue> stored;
    // Values set since the last successful flush; they hide stored entries of the same key.
    std::map<std::string, StoredValue> pending;
    bool neverWrite = false; // opened read-only on purpose
    bool retryOpen = false;  // the file is sound and was read, but refused writes at start
    bool complained = false; // a refusal was logged; quiet until a flush succeeds
};

UserDefault::UserDefault(const std::string& path, Access access)
    : impl_(std::make_unique<Impl>()), path_(path) {
    if (access == Access::ReadOnly) {
        impl_->neverWrite = true;
        std::string why;
        if (SqliteStore::readOnly(path, impl_->stored, why))
            logInfo(kTag,
                    "store " + path + " is read and never written; changes are kept in memory");
        else
            logError(kTag, "store " + path + " cannot be read (" + why +
                               "); starting with defaults, kept in memory");
        return;
    }
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        // An error here is not reported by itself; if the directory is missing, the open below
        // fails and gives the reason.
        std::filesystem::create_directories(parent, ec);
    }
    std::string why;
    auto fault = SqliteStore::Fault::None;
    impl_->store = SqliteStore::open(path, why, impl_->stored, fault);
    if (impl_->store)
        return;
    // A failed open may already have read some rows before the error, and a partial set must not
    // pass for the store's contents.
    impl_->stored.clear();
    impl_->complained = true; // said below, once
    switch (fault) {
    case SqliteStore::Fault::NotAFile:
        logError(kTag, "store unusable: " + why + "; values are kept in memory only");
        return;
    case SqliteStore::Fault::Busy:
        // Without a retry, this object refuses each flush that has pending values, even after the
        // other process lets go of the file.
        openUnwritable("in use by another process: " + why, false);
        return;
    case SqliteStore::Fault::Refused:
    case SqliteStore::Fault::None:
        openUnwritable(why, true);
        return;
    case SqliteStore::Fault::Damaged:
        break;
    }

    // Moving the file frees the path, so the second open creates an empty store there. If the move
    // fails, no second open is tried and the damaged file stays in place.
    auto movedTo = moveAside(path);
    std::string retryWhy;
    if (movedTo)
        impl_->store = SqliteStore::open(path, retryWhy, impl_->stored, fault);
    // Set whether or not a fresh store could be opened, since the old values are lost to this run
    // either way.
    wasReset_ = true;
    if (impl_->store)
        logError(kTag, "store " + path + " unusable (" + why + "); moved to " + *movedTo +
                           ", starting with defaults");
    else
        logError(kTag, "store " + path + " unusable (" + why +
                           (retryWhy.empty() ? "" : "; a fresh one failed too: " + retryWhy) +
                           "); values are kept in memory only");
}

// The file stays as it is: what it holds is read, and changes wait in memory. They go out at
// a later flush only when the file was read, so a store that could not even be read is never
// overwritten with values built on defaults, nor one that another process holds.
void UserDefault::openUnwritable(const std::string& why, bool retry) {
    std::string readWhy;
    // On failure readOnly leaves the map empty, so the getters fall back to their defaults.
    bool read = SqliteStore::readOnly(path_, impl_->stored, readWhy);
    impl_->retryOpen = read && retry;
    if (read)
        logError(kTag, "store " + path_ + " cannot be written (" + why +
                           "); its values are read and changes are kept in memory" +
                           (impl_->retryOpen ? " until it takes them" : ""));
    else
        logError(kTag, "store " + path_ + " cannot be written (" + why + ") nor read (" + readWhy +
                           "); starting with defaults, kept in memory");
}

// Entries found on disk go into a local map and are dropped: stored keeps what was read at
// start-up, and the flush that follows writes only the pending keys.
bool UserDefault::reopen() {
    std::string why;
    auto fault = SqliteStore::Fault::None;
    std::map<std::string, StoredValue> onDisk;
    impl_->store = SqliteStore::open(path_, why, onDisk, fault);
    if (impl_->store)
        logInfo(kTag, "store " + path_ + " can be written again");
    return impl_->store.has_value();
}

// Closes the store without flushing, so values still pending are lost; destroyInstance has the
// same effect.
UserDefault::~UserDefault() = default;

UserDefault& UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        // This is a copy, so filling in the default path leaves the configured setting empty, and
        // the writable path is asked for again after destroyInstance.
        auto [path, access] = configuredStoreFile();
        if (path.empty())
            path = FileUtils::getInstance().getWritablePath() + "UserDefault.sqlite";
        slot = std::make_unique<UserDefault>(path, access);
    }
    return *slot;
}

void UserDefault::setStoreFile(const std::string& path, Access access) {
    if (instanceSlot())
        logWarn(kTag,
                "setStoreFile after the store was opened; it applies after destroyInstance()");
    configuredStoreFile() = {path, access};
}

void UserDefault::destroyInstance() {
    instanceSlot().reset();
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    return lookup<bool>(impl_->pending, impl_->stored, key).value_or(defaultValue);
}

int32_t UserDefault::getIntegerForKey(const std::string& key, int32_t defaultValue) const {
    return lookup<int32_t>(impl_->pending, impl_->stored, key).value_or(defaultValue);
}

std::string UserDefault::getStringForKey(const std::string& key,
                                         const std::string& defaultValue) const {
    return lookup<std::string>(impl_->pending, impl_->stored, key).value_or(defaultValue);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    impl_->pending[key] = value;
}

void UserDefault::setIntegerForKey(const std::string& key, int32_t value) {
    impl_->pending[key] = value;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    impl_->pending[key] = value;
}

// True means nothing is left unsaved, so a read-only instance also returns true while no value has
// been set. On failure pending stays whole and the next flush sends it again.
bool UserDefault::flush() {
    if (impl_->pending.empty())
        return true;
    if (impl_->neverWrite)
        return false;
    auto complainOnce = [&](const std::string& message) {
        if (!impl_->complained)
            logError(kTag, message);
        impl_->complained = true;
        return false;
    };
    if (!impl_->store && impl_->retryOpen)
        reopen(); // the disk refused at start-up; it may take the file now
    if (!impl_->store)
        return complainOnce("flush of " + std::to_string(impl_->pending.size()) +
                            " values refused: no usable store file");
    std::string why;
    if (!impl_->store->commit(impl_->pending, why))
        return complainOnce("flush failed, values stay pending: " + why);
    // Runs only after the commit, so stored never claims a value the file lacks. With a=1 stored
    // and a=2, b=3 pending, stored becomes a=2, b=3. The moved-from values left in pending are
    // cleared right after.
    for (auto& [key, value] : impl_->pending)
        impl_->stored[key] = std::move(value);
    impl_->pending.clear();
    impl_->complained = false;
    return true;
}

// Returns a copy in which pending values replace stored ones, matching what the getters see.
std::map<std::string, StoredValue> UserDefault::allEntries() const {
    auto all = impl_->stored;
    for (const auto& [key, value] : impl_->pending)
        all[key] = value;
    return all;
}

// Keys come in map order and include those set to the value they already had, because setters
// don't compare.
std::vector<std::string> UserDefault::unsavedKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : impl_->pending)
        keys.push_back(entry.first);
    return keys;
}

} // namespace engine
