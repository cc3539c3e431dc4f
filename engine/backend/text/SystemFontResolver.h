#pragma once
// Finds font files for the system-font path: a name is first tried as an asset file, then
// looked up past the assets (FontLookup.h: fontconfig on a desktop); glyphs the chosen font
// lacks are looked for in other fonts there.
#include <map>
#include <string>

namespace engine {

class SystemFontResolver {
  public:
    static SystemFontResolver& getInstance();
    // Always returns a path when any font is installed; "" only when none is.
    std::string resolve(const std::string& name);
    // A font that has a glyph for `codepoint`, or "" when none does.
    std::string fontCovering(char32_t codepoint);

  private:
    std::map<std::string, std::string> byName_;
    std::map<char32_t, std::string> byCodepoint_;
};

} // namespace engine
