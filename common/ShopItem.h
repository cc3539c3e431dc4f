#pragma once
// One gadget or one achievement as the store, the achievements screen and the item boxes see
// it: text values under keys beginning with "shop_item_". Numbers are decimal text; a key the
// record does not set reads as the empty string.
#include <cstdint>
#include <map>
#include <string>

class ShopItem {
  public:
    static constexpr const char* kId = "shop_item_id";
    static constexpr const char* kType = "shop_item_type";
    static constexpr const char* kTitle = "shop_item_title";
    static constexpr const char* kDesc = "shop_item_desc";
    static constexpr const char* kIcon = "shop_item_icon";
    static constexpr const char* kIconActive = "shop_item_icon_active";
    static constexpr const char* kCost = "shop_item_cost";
    static constexpr const char* kValue = "shop_item_value";
    static constexpr const char* kActive = "shop_item_active";
    static constexpr const char* kBadge = "shop_item_badge";
    static constexpr const char* kGoogle = "shop_item_google";

    static constexpr const char* kTypeBonus = "shop_item_type_bonus";
    static constexpr const char* kTypeAchievement = "shop_item_type_achievement";

    const std::string& get(const std::string& key) const;
    void set(const std::string& key, const std::string& value);
    void set(const std::string& key, int32_t value);
    // The leading decimal number of a value, as the old text-to-number conversion reads it:
    // 0 for an empty or non-numeric value.
    int32_t getInt(const std::string& key) const;
    bool has(const std::string& key) const { return values_.count(key) != 0; }

    bool empty() const { return values_.empty(); }
    size_t size() const { return values_.size(); }
    const std::map<std::string, std::string>& values() const { return values_; }

    bool isAchievement() const { return get(kType) == kTypeAchievement; }
    bool isActive() const { return getInt(kActive) >= 1; }

    bool operator==(const ShopItem& other) const = default;

  private:
    std::map<std::string, std::string> values_;
};
