#include "engine/io/UserDefault.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SqliteStore.h"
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

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Moves the store and its WAL companions to the first free "<path>.corrupt-<n>", keeping the
// companions' suffixes so the moved copy still opens with its journal. Returns the new name.
std::optional<std::string> moveAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        if (exists(target) || exists(target + "-wal") || exists(target + "-shm"))
            continue;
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

std::string& configuredStoreFile() {
    static std::string path;
    return path;
}

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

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
    std::optional<SqliteStore> store; // empty when no file could be used at all
    std::map<std::string, StoredValue> stored;
    std::map<std::string, StoredValue> pending;
    bool retryOpen = false; // the file is sound but the disk refused it
};

UserDefault::UserDefault(const std::string& path) : impl_(std::make_unique<Impl>()), path_(path) {
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
    }
    std::string why;
    bool damaged = false;
    impl_->store = SqliteStore::open(path, why, impl_->stored, damaged);
    if (impl_->store)
        return;
    if (!damaged && std::filesystem::exists(path)) {
        // The disk refuses (full, read-only): keep the file untouched, read what it holds, and
        // try again at the next flush.
        std::string readWhy;
        if (SqliteStore::readOnly(path, impl_->stored, readWhy)) {
            logError(kTag, "store " + path + " cannot be written (" + why +
                               "); its values are read and changes wait for the next flush");
            impl_->retryOpen = true;
            return;
        }
        why += "; reading it failed too: " + readWhy;
    }

    impl_->stored.clear();
    auto movedTo = moveAside(path);
    std::string retryWhy;
    bool retryDamaged = false;
    if (movedTo)
        impl_->store = SqliteStore::open(path, retryWhy, impl_->stored, retryDamaged);
    wasReset_ = true;
    if (impl_->store)
        logError(kTag, "store " + path + " unusable (" + why + "); moved to " + *movedTo +
                           ", starting with defaults");
    else
        logError(kTag, "store " + path + " unusable (" + why +
                           (retryWhy.empty() ? "" : "; a fresh one failed too: " + retryWhy) +
                           "); values are kept in memory only");
}

UserDefault::~UserDefault() = default;

UserDefault& UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        std::string path = configuredStoreFile();
        if (path.empty())
            path = FileUtils::getInstance().getWritablePath() + "UserDefault.sqlite";
        slot = std::make_unique<UserDefault>(path);
    }
    return *slot;
}

void UserDefault::setStoreFile(const std::string& path) {
    if (instanceSlot())
        logWarn(kTag,
                "setStoreFile after the store was opened; it applies after destroyInstance()");
    configuredStoreFile() = path;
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

bool UserDefault::flush() {
    if (impl_->pending.empty())
        return true;
    if (!impl_->store && impl_->retryOpen) {
        // The disk refused at start-up; it may take the file now.
        std::string why;
        bool damaged = false;
        std::map<std::string, StoredValue> onDisk;
        impl_->store = SqliteStore::open(path_, why, onDisk, damaged);
    }
    if (!impl_->store) {
        logWarn(kTag, "flush of " + std::to_string(impl_->pending.size()) +
                          " values refused: no usable store file");
        return false;
    }
    std::string why;
    if (!impl_->store->commit(impl_->pending, why)) {
        logError(kTag, "flush failed, values stay pending: " + why);
        return false;
    }
    for (auto& [key, value] : impl_->pending)
        impl_->stored[key] = std::move(value);
    impl_->pending.clear();
    return true;
}

std::map<std::string, StoredValue> UserDefault::allEntries() const {
    auto all = impl_->stored;
    for (const auto& [key, value] : impl_->pending)
        all[key] = value;
    return all;
}

} // namespace engine
