#pragma once
// The real text files under assets/text and the layout of the conversations they hold.
#include "common/LocalizedTable.h"

#include <optional>
#include <string>
#include <vector>

namespace textfiles {

// Raw bytes of assets/text/<fileName>, or nullopt when the file is not there (yet).
std::optional<std::string> read(const std::string& fileName);

// Key "t%04d" of a line number.
std::string key(int number);

// Speaker tag of a dialog line, read the way the dialog scene reads it: code 16 and the
// whole text when the tag is malformed or the text is shorter than 6 characters.
struct Line {
    bool tagged = false; // begins with "<": the conversation goes on
    int code = 16;
    std::string words;
};
Line parseLine(const std::string& text);

// Where one conversation starts and the first line number that belongs to the next one.
struct Conversation {
    std::string name;
    int first;
    int limit;
    int heroine; // 1 Amrel, 2 Vondra, 3 Tisko: the heroine of the level it belongs to
};
std::vector<Conversation> conversations();

// Speaker codes of the dialog scene's character table.
bool isSpeaker(int code);
// Speaker codes under which a heroine (1 Amrel, 2 Vondra, 3 Tisko) talks.
bool isHeroine(int code, int heroine);

// Number of code points of UTF-8 text.
size_t codePoints(const std::string& text);

} // namespace textfiles
