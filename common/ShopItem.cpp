/*
 * Stores a record's values as text in one map, numbers included, and turns them back into numbers
 * on reading.
 */
#include "common/ShopItem.h"

#include <cstdlib>

const std::string& ShopItem::get(const std::string& key) const {
    // Static, because get returns a reference that must outlive the call when the key is absent.
    static const std::string empty;
    auto found = values_.find(key);
    return found == values_.end() ? empty : found->second;
}

void ShopItem::set(const std::string& key, const std::string& value) {
    values_[key] = value;
}

void ShopItem::set(const std::string& key, int32_t value) {
    values_[key] = std::to_string(value);
}

int32_t ShopItem::getInt(const std::string& key) const {
    const std::string& text = get(key);
    if (text.empty())
        return 0;
    // Parsing stops at the first non-digit after the number: "12abc" gives 12, "abc" gives 0.
    return int32_t(std::strtol(text.c_str(), nullptr, 10));
}
