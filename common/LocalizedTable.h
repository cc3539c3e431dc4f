#pragma once
// The texts of one language: the key -> text table read from a "Localized_xx" file, and the
// table of the eight languages the game knows. LocalizedString/ForceLanguage keep one
// LocalizedTable, fill it once per language and answer each lookup with one find().
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

class LocalizedTable {
  public:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

    // One of the eight languages, by the platform's language number.
    struct Language {
        int number;
        const char* code;     // published language code, e.g. "es"
        const char* fileName; // text file among the assets, e.g. "Localized_sp"
    };

    // The texts the game ships are at most 253 bytes long and their files under 18 KB. A text
    // beyond kMaxTextBytes is left out (its key is shown instead), and a file beyond
    // kMaxFileBytes is not read: one huge text would slow every frame that shows it.
    static constexpr size_t kMaxTextBytes = 4096;
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    // Reads a whole text file's bytes. Lines that are not "key = text" entries are skipped,
    // so any byte string gives a (possibly empty) table.
    static LocalizedTable parse(std::string_view bytes);
    // Reads the named text file among the assets. What it refuses (the whole file, or texts
    // too long) is said in one log line naming the file, once per file.
    static LocalizedTable load(const std::string& fileName);
    // The same without a log line: `problem` says what was refused, or why the table is empty
    // (a missing file, one too large, one without a usable line), and stays empty otherwise.
    static LocalizedTable read(const std::string& fileName, std::string& problem);
    // How many entries parse() left out for a text longer than kMaxTextBytes.
    size_t textsTooLong() const { return textsTooLong_; }

    // The text of `key`, or nullptr when the table has none or only an empty one. The pointer
    // stays valid until the table is cleared or destroyed.
    const char* find(std::string_view key) const;

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void clear() {
        entries_.clear();
        textsTooLong_ = 0;
    }
    const Map& entries() const { return entries_; }

    // The language of a platform language number; every number outside the eight is English.
    static const Language& languageFor(int number);
    static constexpr size_t languageCount = 8;
    static const Language* languages(); // the eight, English first

  private:
    void addLine(std::string_view line);

    Map entries_;
    size_t textsTooLong_ = 0;
};
