// Copies a font file, widening its vertical metrics so every glyph fits its line.
// Some free fonts ship a typographic descender with the wrong sign, or typographic extents
// smaller than their glyphs, while asking renderers to use those extents; lines then come out
// too short and letters are clipped. The fix sets the typographic and horizontal-header
// ascender/descender to cover the font's own Windows extents.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

uint16_t read16(const std::vector<uint8_t>& d, size_t at) { return uint16_t(d[at] << 8 | d[at + 1]); }
uint32_t read32(const std::vector<uint8_t>& d, size_t at) { return uint32_t(read16(d, at)) << 16 | read16(d, at + 2); }
void write16(std::vector<uint8_t>& d, size_t at, int value) {
    d[at] = uint8_t((uint16_t(value) >> 8) & 0xff);
    d[at + 1] = uint8_t(uint16_t(value) & 0xff);
}

bool findTable(const std::vector<uint8_t>& font, const char* tag, size_t& offset, size_t& length) {
    if (font.size() < 12) return false;
    uint16_t count = read16(font, 4);
    for (size_t i = 0; i < count; ++i) {
        size_t entry = 12 + 16 * i;
        if (entry + 16 > font.size()) return false;
        if (std::string(reinterpret_cast<const char*>(&font[entry]), 4) == tag) {
            offset = read32(font, entry + 8);
            length = read32(font, entry + 12);
            return offset + length <= font.size();
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fix_font_metrics IN OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t os2 = 0, os2Length = 0, hhea = 0, hheaLength = 0;
    if (!findTable(font, "OS/2", os2, os2Length) || os2Length < 78 || !findTable(font, "hhea", hhea, hheaLength) ||
        hheaLength < 10) {
        std::fprintf(stderr, "fix_font_metrics: %s is not a font with OS/2 and hhea tables\n", argv[1]);
        return 1;
    }
    int winAscent = read16(font, os2 + 74);
    int winDescent = read16(font, os2 + 76);
    int typoAscent = int16_t(read16(font, os2 + 68));
    int typoDescent = int16_t(read16(font, os2 + 70));
    int ascent = std::max({winAscent, typoAscent, int(int16_t(read16(font, hhea + 4)))});
    int descent = std::max({winDescent, std::abs(typoDescent), std::abs(int(int16_t(read16(font, hhea + 6))))});
    write16(font, os2 + 68, ascent);
    write16(font, os2 + 70, -descent);
    write16(font, hhea + 4, ascent);
    write16(font, hhea + 6, -descent);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
    if (!out) {
        std::fprintf(stderr, "fix_font_metrics: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
