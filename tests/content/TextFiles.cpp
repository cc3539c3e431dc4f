/*
 * Reads the text files from the source tree and works out which line numbers belong to which
 * conversation, taking first lines and heroines from the game's own dialog scene and level table.
 * The code that parseLine takes from a line is what isSpeaker and isHeroine judge, and its words
 * are what codePoints measures. Nothing is kept between calls.
 */
#include "TextFiles.h"

#include "common/LevelTable.h"
#include "ui/DialogScene.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace textfiles {

std::optional<std::string> read(const std::string& fileName) {
    std::ifstream in(std::string(SKYVANE_SOURCE_DIR) + "/assets/text/" + fileName,
                     std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string key(int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "t%04d", number);
    return buffer;
}

Line parseLine(const std::string& text) {
    Line line;
    line.tagged = !text.empty() && text[0] == '<';
    line.words = text;
    if (text.size() < 6)
        return line;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // "<3>Hello" gives code 3 and "Hello"; the branch below turns "<13>Hello" into 13.
    if (text[2] == '>' && digit(text[1])) {
        line.code = text[1] - '0';
        line.words = text.substr(3);
    } else if (text[3] == '>' && digit(text[1]) && digit(text[2])) {
        line.code = (text[1] - '0') * 10 + (text[2] - '0');
        line.words = text.substr(4);
    }
    return line;
}

std::vector<Conversation> conversations() {
    // Every conversation the dialog scene opens, found through its own rule; levels that share
    // a first line share the conversation, which is named after the lower level.
    std::map<int, Conversation> byFirst;
    for (int level = 1; level <= LevelTable::kLastLevel; ++level)
        for (bool after : {false, true}) {
            const int first = DialogScene::firstLine(level, after);
            const std::string name =
                (after ? "after level " : "before level ") + std::to_string(level);
            // try_emplace keeps the entry already there, and levels are visited upwards, so the
            // lowest level gives name and heroine. The limit stays 0 until all first lines are
            // known.
            byFirst.try_emplace(first,
                                Conversation{name, first, 0, LevelTable::row(level).heroine});
        }
    // A conversation may run up to the next one's first line, and never past its hundred.
    std::vector<Conversation> all;
    for (auto it = byFirst.begin(); it != byFirst.end(); ++it) {
        Conversation c = it->second;
        // Integer division drops the last two digits: 2110 gives 2200.
        const int hundredEnd = c.first / 100 * 100 + 100;
        const auto next = std::next(it);
        c.limit = next == byFirst.end() ? hundredEnd : std::min(next->first, hundredEnd);
        all.push_back(c);
    }
    return all;
}

bool isSpeaker(int code) {
    constexpr std::array<int, 10> codes{0, 1, 2, 3, 4, 6, 13, 14, 15, 16};
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

bool isHeroine(int code, int heroine) {
    switch (heroine) {
    case 1:
        return code == 0 || code == 15;
    case 2:
        return code == 2 || code == 13;
    case 3:
        return code == 1 || code == 14;
    default:
        return false;
    }
}

size_t codePoints(const std::string& text) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx; counting the others counts each code point once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace textfiles
