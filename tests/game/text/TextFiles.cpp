/*
 * Reads the game's text assets from the source tree, splits a line into speaker code and words,
 * and tabulates the conversations as ranges of line numbers with their heroine. The functions
 * share no state: key turns a line number into its text key, and the code parseLine finds is of
 * the kind isSpeaker and isHeroine judge.
 */
#include "TextFiles.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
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
    // Pads to four digits: 7 becomes "t0007".
    std::snprintf(buffer, sizeof buffer, "t%04d", number);
    return buffer;
}

Line parseLine(const std::string& text) {
    Line line;
    line.tagged = !text.empty() && text[0] == '<';
    line.words = text;
    // Six characters at least keep the reads up to text[3] in range. A shorter "<1>ab" comes back
    // whole, with tagged set and code left at its default.
    if (text.size() < 6)
        return line;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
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
    // Heroine of levels 1 to 16 (levels 17 to 32 repeat them).
    constexpr std::array<int, 17> heroine{0, 1, 1, 2, 1, 3, 2, 3, 3, 2, 2, 2, 2, 1, 3, 1, 3};
    std::vector<Conversation> all;
    for (int n = 1; n <= 15; ++n) {
        const int before = 2000 + 100 * n;
        // One range ends where the next begins: level 3 has 2300 to 2310 before it and 2310 to
        // 2400 after it.
        all.push_back({"before level " + std::to_string(n), before, before + 10, heroine[n]});
        // After level 1 the block ends at the opening of level 17.
        const int limit = n == 1 ? 2150 : 2000 + 100 * (n + 1);
        all.push_back({"after level " + std::to_string(n), before + 10, limit, heroine[n]});
    }
    all.push_back({"after level 16", 2010, 2100, heroine[16]});
    all.push_back({"before level 17", 2150, 2200, heroine[1]});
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

// Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts once; the encoding itself is
// not checked.
size_t codePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace textfiles
