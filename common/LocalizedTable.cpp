#include "common/LocalizedTable.h"

#include <array>

namespace {

constexpr std::array<LocalizedTable::Language, LocalizedTable::languageCount> kLanguages{{
    {0, "en", "Localized_en"},
    {2, "fr", "Localized_fr"},
    {3, "it", "Localized_it"},
    {4, "de", "Localized_de"},
    {5, "es", "Localized_sp"},
    {7, "ru", "Localized_ru"},
    {11, "pt", "Localized_pt"},
    {12, "ar", "Localized_ar"},
}};

// Only blanks and tabs count as white space: a carriage return is part of the text.
std::string_view trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::string_view stripLeading(std::string_view s, char c) {
    while (!s.empty() && s.front() == c)
        s.remove_prefix(1);
    return s;
}

std::string_view stripTrailing(std::string_view s, char c) {
    while (!s.empty() && s.back() == c)
        s.remove_suffix(1);
    return s;
}

std::string expandLineBreaks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

} // namespace

LocalizedTable LocalizedTable::parse(std::string_view bytes) {
    LocalizedTable table;
    if (bytes.empty())
        return table;
    // The files end with a line break, which the format does not count as content; a file
    // without one therefore loses its last character.
    bytes.remove_suffix(1);
    size_t start = 0;
    while (start <= bytes.size()) {
        const auto end = bytes.find('\n', start);
        const auto stop = end == std::string_view::npos ? bytes.size() : end;
        table.addLine(bytes.substr(start, stop - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return table;
}

void LocalizedTable::addLine(std::string_view line) {
    // Comment lines, except that a web address ("://") is not a comment.
    if ((contains(line, "/*") || contains(line, "//")) && !contains(line, "://"))
        return;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return;
    // The format puts one blank before "="; that character is never part of the key.
    std::string_view key = eq == 0 ? line : line.substr(0, eq - 1);
    std::string_view text = line.substr(eq + 1);

    key = stripTrailing(stripLeading(trimBlanks(key), '"'), '"');
    text = stripTrailing(stripTrailing(stripLeading(trimBlanks(text), '"'), ';'), '"');

    if (text.size() > kMaxTextBytes) {
        ++textsTooLong_;
        return;
    }
    // First occurrence wins.
    entries_.try_emplace(std::string(key), expandLineBreaks(text));
}

const char* LocalizedTable::find(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.empty())
        return nullptr;
    return it->second.c_str();
}

const LocalizedTable::Language& LocalizedTable::languageFor(int number) {
    for (const auto& language : kLanguages)
        if (language.number == number)
            return language;
    return kLanguages.front();
}

const LocalizedTable::Language* LocalizedTable::languages() {
    return kLanguages.data();
}
