// The installed fonts must draw every character their languages show: a missing glyph turns
// into an empty box on screen, which no other test would notice.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

struct FontCase {
    const char* file;               // under the asset directory
    std::vector<const char*> texts; // text files whose every character it must draw
    const char* alphabet;           // letters it must draw beyond what the texts use today
};

constexpr const char* kLatinLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "àâæçéèêëîïôœùûüÿÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ" // French
    "àèéìíîòóùúÀÈÉÌÍÎÒÓÙÚ"             // Italian
    "äöüßÄÖÜ„“"                        // German
    "áéíóúüñÁÉÍÓÚÜÑ¿¡"                 // Spanish
    "áâãàçéêíóôõúÁÂÃÀÇÉÊÍÓÔÕÚ"         // Portuguese
    "«»…’";
constexpr const char* kCyrillic =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя«»—…";
constexpr const char* kArabic = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                "ءآأؤإئابةتثجحخدذرزسشصضطظعغفقكلمنهوىي٠١٢٣٤٥٦٧٨٩،؛؟";

const std::vector<FontCase> kFonts = {
    {"fonts/JandaManateeSolid.ttf",
     {"Localized_en", "Localized_fr", "Localized_it", "Localized_de", "Localized_sp",
      "Localized_pt"},
     kLatinLetters},
    {"fonts/AlterEgoBB_reg.ttf",
     {"Localized_en", "Localized_fr", "Localized_it", "Localized_de", "Localized_sp",
      "Localized_pt"},
     kLatinLetters},
    {"fonts/SuplexmentaryComicNC.ttf", {"Localized_ru"}, kCyrillic},
    {"fonts/A_Nefel_Botan.ttf", {"Localized_ar"}, kArabic},
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Code points of UTF-8 text; control characters (line breaks) need no glyph.
std::set<Uint32> codePoints(const std::string& text) {
    std::set<Uint32> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        Uint32 cp = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (cp >= 0x20)
            out.insert(cp);
        i += length;
    }
    return out;
}

class FontCoverage : public testing::TestWithParam<FontCase> {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }
};

void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.file;
}

TEST_P(FontCoverage, DrawsEveryCharacterOfItsLanguages) {
    const auto& c = GetParam();
    const std::string path = std::string(SKYVANE_ASSET_DIR) + "/" + c.file;
    TTF_Font* font = TTF_OpenFont(path.c_str(), 28);
    ASSERT_NE(font, nullptr) << path << ": " << TTF_GetError();

    auto needed = codePoints(c.alphabet);
    for (const char* name : c.texts) {
        const std::string text = readFile(std::string(SKYVANE_SOURCE_DIR) + "/assets/text/" + name);
        EXPECT_FALSE(text.empty()) << name << " is missing";
        needed.merge(codePoints(text));
    }
    for (Uint32 cp : needed)
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << c.file << " lacks U+" << std::hex << cp;
    TTF_CloseFont(font);
}

TEST_P(FontCoverage, HasItsLicenceNextToIt) {
    std::string licence = std::string(SKYVANE_ASSET_DIR) + "/" + GetParam().file;
    licence.replace(licence.size() - 4, 4, ".LICENSE.txt");
    const std::string text = readFile(licence);
    // Free-font licences only: the SIL Open Font License or the Bitstream Vera licence.
    const bool free = text.find("Open Font License") != std::string::npos ||
                      text.find("Bitstream Vera") != std::string::npos;
    EXPECT_TRUE(free) << licence;
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontCoverage, testing::ValuesIn(kFonts),
                         [](const testing::TestParamInfo<FontCase>& info) {
                             std::string name = info.param.file + 6; // after "fonts/"
                             return name.substr(0, name.find('.'));
                         });

} // namespace
