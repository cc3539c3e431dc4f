/*
 * Cuts a line of text into runs of one direction and one script, ordered as they appear from left
 * to right, and converts between UTF-8 and UTF-32. FriBidi supplies an embedding level per
 * character; visualRuns groups characters by level and script, then reorders whole runs. Text
 * inside a run stays in logical order, so whoever draws it must heed rightToLeft.
 */
#include "engine/backend/text/BidiRuns.h"

#include <fribidi.h>

#include <algorithm>

namespace engine {
namespace {

// Enough of the script table for the languages the engine shows; characters of no script
// (spaces, digits, punctuation) join the run around them.
const char* scriptOf(char32_t c) {
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
        (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF))
        return "Arab";
    if (c >= 0x0590 && c <= 0x05FF)
        return "Hebr";
    if (c >= 0x0400 && c <= 0x052F)
        return "Cyrl";
    if (c >= 0x0370 && c <= 0x03FF)
        return "Grek";
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x024F))
        return "Latn";
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF))
        return "Hani";
    // Hiragana and katakana share one tag, so switching between them does not cut a run.
    if (c >= 0x3040 && c <= 0x30FF)
        return "Hira";
    if (c >= 0xAC00 && c <= 0xD7AF)
        return "Hang";
    return nullptr;
}

// `base` goes in as the wanted direction and comes back resolved, and the reorder step depends on
// that. Both FriBidi calls return the highest level plus one, so zero means failure; the line then
// falls back to level 0 throughout, plain left to right.
std::vector<FriBidiLevel> levelsFor(const std::u32string& line, FriBidiParType& base) {
    int n = int(line.size());
    std::vector<FriBidiChar> chars(line.begin(), line.end());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n, 0);
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base,
                                             levels.data()))
        std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
    else if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(),
                                   nullptr, nullptr))             // rule L1: trailing
        std::fill(levels.begin(), levels.end(), FriBidiLevel(0)); // spaces, paragraph level
    return levels;
}

} // namespace

// The first letter decides; digits, spaces and punctuation are passed over, so "123" followed by
// Hebrew is right to left. Text without letters counts as left to right.
ParagraphDirection BidiRuns::detect(const std::u32string& paragraph) {
    for (char32_t c : paragraph) {
        FriBidiCharType t = fribidi_get_bidi_type(FriBidiChar(c));
        if (FRIBIDI_IS_LETTER(t))
            return FRIBIDI_IS_RTL(t) ? ParagraphDirection::RightToLeft
                                     : ParagraphDirection::LeftToRight;
    }
    return ParagraphDirection::LeftToRight;
}

std::vector<TextRun> BidiRuns::visualRuns(const std::u32string& line,
                                          ParagraphDirection direction) {
    std::vector<TextRun> runs;
    if (line.empty())
        return runs;
    // With neither direction given, FRIBIDI_PAR_ON lets the line's own first strong character
    // choose.
    FriBidiParType base = direction == ParagraphDirection::RightToLeft   ? FRIBIDI_PAR_RTL
                          : direction == ParagraphDirection::LeftToRight ? FRIBIDI_PAR_LTR
                                                                         : FRIBIDI_PAR_ON;
    std::vector<FriBidiLevel> levels = levelsFor(line, base);

    // Logical runs of one level and one script.
    std::vector<int> runLevels;
    for (size_t i = 0; i < line.size(); ++i) {
        const char* script = scriptOf(line[i]);
        // "Zyyy" marks a run that has met no character with a script yet; it takes the first one
        // it meets instead of being cut. At a single level, "1 ab яз" gives "1 ab " as Latn and
        // "яз" as Cyrl.
        bool newRun = runs.empty() || levels[i] != runLevels.back() ||
                      (script && runs.back().script != std::string_view("Zyyy") &&
                       std::string_view(runs.back().script) != script);
        if (newRun) {
            TextRun run;
            run.rightToLeft = levels[i] % 2 == 1;
            runs.push_back(run);
            runLevels.push_back(levels[i]);
        }
        if (script && runs.back().script == std::string_view("Zyyy"))
            runs.back().script = script;
        runs.back().text.push_back(line[i]);
    }

    // Rule L2: from the highest level down to the lowest odd one, reverse every stretch of
    // runs at that level or above.
    int highest = *std::max_element(runLevels.begin(), runLevels.end());
    int lowestOdd = *std::min_element(runLevels.begin(), runLevels.end());
    if (lowestOdd % 2 == 0)
        ++lowestOdd;
    // Runs A B C D E at levels 0 1 2 1 0: level 2 reverses C alone, level 1 turns B C D into D C
    // B, giving A D C B E. If all levels are 0, the loop does not execute.
    for (int level = highest; level >= lowestOdd; --level) {
        size_t i = 0;
        while (i < runs.size()) {
            if (runLevels[i] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runLevels[j] >= level)
                ++j;
            std::reverse(runs.begin() + long(i), runs.begin() + long(j));
            // The levels move with their runs, or the next lower pass would test the wrong ones.
            std::reverse(runLevels.begin() + long(i), runLevels.begin() + long(j));
            i = j;
        }
    }
    return runs;
}

std::u32string utf8ToUtf32(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes; a stray continuation
        // byte matches no pattern and yields -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // Also catches a sequence cut off by the end of the text. The subtraction cannot wrap,
        // since the loop body needs a non-empty text.
        if (extra < 0 || i + size_t(extra) > text.size() - 1) {
            out.push_back(0xFFFD); // malformed byte: shown as the replacement character
            ++i;
            continue;
        }
        char32_t c = extra == 0   ? b
                     : extra == 1 ? (b & 0x1F)
                     : extra == 2 ? (b & 0x0F)
                                  : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Six payload bits per continuation byte: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 =
            // 0xE9.
            c = (c << 6) | (cont & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so decoding resumes at the next one: E2 41 42 becomes
            // U+FFFD, "A", "B".
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

std::string utf32ToUtf8(const std::u32string& text) {
    std::string out;
    // Exact for ASCII; longer encodings make the string grow.
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // U+20AC, for example, splits into 2, 0x02 and 0x2C, written as E2 82 AC.
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace engine
