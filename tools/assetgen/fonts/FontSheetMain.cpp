// skyvane_font_sheet <asset dir> <text dir> <out.png>: the game's four faces side by side, each
// with real texts of its languages drawn by the game's own label engine at the sizes the
// screens use, so a face can be judged beside Comic Neue before it ships.
#include <cstddef> // engine/core/Image.h uses size_t without including it

#include "engine/backend/ImageCodec.h"
#include "engine/backend/TextRasterizer.h"
#include "engine/system/FileUtils.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 1800, kMargin = 24, kGap = 14;
const Color4B kPaper(255, 248, 236, 255), kInk(42, 31, 61, 255), kNote(140, 120, 150, 255);

struct Face {
    const char* file;
    const char* name;     // the free face behind the game's file name
    const char* language; // the text file its samples come from
    bool rightToLeft;
};

const Face kFaces[] = {
    {"fonts/JandaManateeSolid.ttf", "Comic Neue Bold: titles and buttons, Latin languages",
     "Localized_en", false},
    {"fonts/AlterEgoBB_reg.ttf", "Comic Neue Regular: balloons, Latin languages", "Localized_fr",
     false},
    {"fonts/SuplexmentaryComicNC.ttf", "Comfortaa Bold, refitted: Russian", "Localized_ru", false},
    {"fonts/A_Nefel_Botan.ttf", "Lemonada SemiBold, refitted: Arabic", "Localized_ar", true},
};

// Samples: a title, button words, a number panel, a banner word and a balloon line.
struct Sample {
    std::vector<const char*> keys;
    float size;
    const char* suffix;
};
const Sample kSamples[] = {
    {{"t1065", "t1035", "t1036"}, 48, ""},
    {{"t1064", "t1123", "t4001"}, 40, ""},
    {{"t1077"}, 48, " 7000 m"},
    {{"t1028"}, 28, ""},
};

std::map<std::string, std::string> readTexts(const std::string& path) {
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t open = line.find("\" = \"");
        if (line.size() < 8 || line[0] != '"' || open == std::string::npos)
            continue;
        std::string text = line.substr(open + 5);
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\";") == 0)
            text.resize(text.size() - 2);
        out.emplace(line.substr(1, open - 1), text);
    }
    return out;
}

TextLayout draw(const std::string& text, const char* font, float size, bool rightToLeft,
                Color4B color) {
    TextRequest request;
    request.text = text;
    request.font = font;
    request.systemFont = rightToLeft; // the game's Arabic path: shaped, glyphs borrowed if missing
    request.fontSize = size;
    request.color = color;
    request.direction = rightToLeft ? TextDirection::RightToLeft : TextDirection::Auto;
    TextLayout out;
    std::string error;
    if (!rasterizeText(request, out, error))
        std::fprintf(stderr, "font sheet: %s: %s\n", font, error.c_str());
    return out;
}

void paste(Image& sheet, const Image& piece, int x0, int y0) {
    for (int y = 0; y < piece.height; ++y)
        for (int x = 0; x < piece.width; ++x) {
            const int dx = x0 + x, dy = y0 + y;
            if (dx < 0 || dy < 0 || dx >= sheet.width || dy >= sheet.height)
                continue;
            const uint8_t* s = piece.pixel(x, y);
            uint8_t* d = sheet.pixel(dx, dy);
            for (int k = 0; k < 3; ++k)
                d[k] = uint8_t((s[k] * s[3] + d[k] * (255 - s[3])) / 255);
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: skyvane_font_sheet ASSET_DIR TEXT_DIR OUT.png\n");
        return 2;
    }
    FileUtils::getInstance().setSearchPaths({std::string(argv[1]) + "/"});
    // Rows are laid out first, then pasted, so the sheet is exactly as tall as its rows.
    struct Row {
        TextLayout layout;
        int indent;
        bool alignRight;
    };
    std::vector<Row> rows;
    for (const Face& face : kFaces) {
        const auto texts = readTexts(std::string(argv[2]) + "/" + face.language);
        if (texts.empty()) {
            std::fprintf(stderr, "font sheet: no texts in %s/%s\n", argv[2], face.language);
            return 1;
        }
        rows.push_back({draw(std::string(face.file) + "  (" + face.name + ")",
                             "fonts/JandaManateeSolid.ttf", 22, false, kNote),
                        0, false});
        for (const Sample& sample : kSamples) {
            std::string line;
            for (const char* key : sample.keys) {
                auto it = texts.find(key);
                line += (line.empty() ? "" : "   ") +
                        (it == texts.end() ? std::string(key) : it->second);
            }
            rows.push_back(
                {draw(line + sample.suffix, face.file, sample.size, face.rightToLeft, kInk), 30,
                 face.rightToLeft});
        }
    }
    int height = kMargin;
    for (const Row& row : rows)
        height += int(row.layout.size.height) + kGap;
    Image sheet;
    sheet.width = kWidth;
    sheet.height = height + kMargin;
    sheet.rgba.resize(size_t(sheet.width) * sheet.height * 4);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = kPaper.r, sheet.rgba[i + 1] = kPaper.g, sheet.rgba[i + 2] = kPaper.b,
        sheet.rgba[i + 3] = 255;
    }
    int y = kMargin;
    for (const Row& row : rows) {
        const int x = row.alignRight ? kWidth - kMargin - row.indent - row.layout.image.width
                                     : kMargin + row.indent;
        paste(sheet, row.layout.image, x, y);
        y += int(row.layout.size.height) + kGap;
    }
    if (!savePng(argv[3], sheet)) {
        std::fprintf(stderr, "font sheet: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
