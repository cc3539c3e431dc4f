#pragma once
// Splits one line of text into runs of a single direction and script, in visual order (left
// to right on screen), so each run can be shaped on its own and the runs placed side by side.
#include <string>
#include <vector>

namespace engine {

struct TextRun {
    std::u32string text; // logical order; the shaper reverses right-to-left runs itself
    bool rightToLeft = false;
    const char* script = "Zyyy"; // ISO 15924 code
};

enum class ParagraphDirection { Auto, LeftToRight, RightToLeft };

class BidiRuns {
  public:
    // The direction of a paragraph from its first strong character (left to right if none).
    static ParagraphDirection detect(const std::u32string& paragraph);
    // `direction` should come from the whole paragraph, so every wrapped line of it agrees.
    static std::vector<TextRun> visualRuns(const std::u32string& line,
                                           ParagraphDirection direction);
};

std::u32string utf8ToUtf32(const std::string& text);
std::string utf32ToUtf8(const std::u32string& text);

} // namespace engine
