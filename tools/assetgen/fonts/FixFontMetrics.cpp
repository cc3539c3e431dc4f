// Copies a font file, mending a descender stored with the wrong sign. Some free fonts ship a
// positive typographic or horizontal-header descender; the renderer then makes lines far too
// short and clips every letter. Other fonts pass through unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Font files store numbers high byte first: bytes FF 38 give 0xFF38, which is -200 once cast to
// int16_t. There is no range check, so the caller must know that at + 1 lies inside the data.
uint16_t read16(const std::vector<uint8_t>& d, size_t at) {
    return uint16_t(d[at] << 8 | d[at + 1]);
}
uint32_t read32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(read16(d, at)) << 16 | read16(d, at + 2);
}
// Stores the low 16 bits in two's complement, high byte first: -200 goes out as FF 38.
void write16(std::vector<uint8_t>& d, size_t at, int value) {
    d[at] = uint8_t((uint16_t(value) >> 8) & 0xff);
    d[at + 1] = uint8_t(uint16_t(value) & 0xff);
}

// Walks the table directory, which starts after a 12-byte header and has 16 bytes per table. A
// directory or table that runs past the end of the data gives false. Use offset and length only
// after true, since they are filled in before that last check.
bool findTable(const std::vector<uint8_t>& font, const char* tag, size_t& offset, size_t& length) {
    if (font.size() < 12)
        return false;
    uint16_t count = read16(font, 4);
    for (size_t i = 0; i < count; ++i) {
        size_t entry = 12 + 16 * i;
        if (entry + 16 > font.size())
            return false;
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
    std::vector<uint8_t> font((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    size_t os2 = 0, os2Length = 0, hhea = 0, hheaLength = 0;
    // An input that could not be opened leaves the font empty and ends here too. The minimum
    // lengths cover the two-byte fields at 70 and 6 that are patched below.
    if (!findTable(font, "OS/2", os2, os2Length) || os2Length < 78 ||
        !findTable(font, "hhea", hhea, hheaLength) || hheaLength < 10) {
        std::fprintf(stderr, "fix_font_metrics: %s is not a font with OS/2 and hhea tables\n",
                     argv[1]);
        return 1;
    }
    // The two descenders are signed: 200 becomes -200, while zero and negative values stay as they
    // are.
    for (size_t descender : {os2 + 70, hhea + 6}) {
        int value = int16_t(read16(font, descender));
        if (value > 0)
            write16(font, descender, -value);
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
    if (!out) {
        std::fprintf(stderr, "fix_font_metrics: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
