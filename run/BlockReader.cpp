/*
 * Turns the bytes of a block file into finished blocks of obstacles and sprite frames with their
 * circles. Parse walks the text line by line: a section marker closes the section before it and
 * opens its own, and other lines go to readLine, which fills the collecting vectors and the shared
 * headerNumber. closeSection then copies what was collected into a new record. The order matters,
 * since a collecting vector may be emptied only after the close has copied it.
 */
#include "run/BlockReader.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::string_view kBlockHeader = "<block>";
constexpr std::string_view kSpriteHeader = "<sprite>";
constexpr size_t kHeaderFields = 2;
constexpr size_t kObstacleFields = 7;
constexpr size_t kCircleFields = 3;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Casting a double outside the int32_t range is undefined behaviour, so both ends are caught
// before the cast: 3e9 gives 2147483647, while -2.9 gives -2.
int32_t clampToInt32(double v) {
    if (std::isnan(v))
        return 0; // only from absurdly long digit strings
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v); // truncates toward zero
}

// Reads [blanks][sign]digits[.digits][(e|E)[sign]digits] from the start of `s`; stops at the
// first character that does not fit. Locale-independent, unlike strtod. The digits are
// gathered into one mantissa and scaled once, so "4.35e2" reads as 435 and not 434.999.
double readNumber(const std::string& s, bool allowFraction) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n && isBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    double mantissa = 0;
    int exponent = 0;
    while (i < n && isDigit(s[i]))
        mantissa = mantissa * 10 + (s[i++] - '0');
    // Without this part reading stops at a point or an 'e', so "1e3" is 1 through readInt but 1000
    // through readTruncatedDecimal.
    if (allowFraction) {
        if (i < n && s[i] == '.') {
            ++i;
            while (i < n && isDigit(s[i])) {
                // Fraction digits join the mantissa and are paid back in the exponent: "4.35"
                // gives mantissa 435 and exponent -2.
                mantissa = mantissa * 10 + (s[i++] - '0');
                --exponent;
            }
        }
        if (i < n && (s[i] == 'e' || s[i] == 'E')) {
            size_t j = i + 1;
            bool negExp = false;
            if (j < n && (s[j] == '+' || s[j] == '-'))
                negExp = s[j++] == '-';
            int written = 0;
            while (j < n && isDigit(s[j])) {
                // Further digits are passed over once the value reaches 10000, so it stays at or
                // below 99999 and the int cannot overflow.
                if (written < 10000)
                    written = written * 10 + (s[j] - '0');
                ++j;
            }
            // An 'e' with no digits after it leaves the exponent as it was, so "5e" reads as 5.
            exponent += negExp ? -written : written;
        }
    }
    double value = mantissa;
    // The test for zero matters: pow overflows to infinity for "0e999", and zero times infinity
    // would be NaN instead of 0.
    if (mantissa != 0 && exponent > 0)
        value = mantissa * std::pow(10.0, exponent);
    // Dividing by 100 is more exact than multiplying by 0.01, which a double cannot hold exactly.
    if (mantissa != 0 && exponent < 0)
        value = mantissa / std::pow(10.0, -exponent);
    return negative ? -value : value;
}

} // namespace

BlockReader::BlockReader() = default;

int32_t BlockReader::readInt(const std::string& field) {
    return clampToInt32(readNumber(field, false));
}

int32_t BlockReader::readTruncatedDecimal(const std::string& field) {
    return clampToInt32(readNumber(field, true));
}

// Gives one piece more than there are separators: "a||b" yields "a", "" and "b", and an empty text
// yields a single empty piece.
std::vector<std::string> BlockReader::explode(const std::string& separator,
                                              const std::string& text) {
    std::vector<std::string> pieces;
    if (separator.empty())
        return pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            // Here start is at most text.size(), even after a separator at the very end, so this
            // constructor does not throw and adds an empty last piece.
            pieces.emplace_back(text, start);
            return pieces;
        }
        pieces.emplace_back(text, start, at - start);
        start = at + separator.size();
    }
}

void BlockReader::clear() {
    blockCount = 0;
    blocks.clear();
    obstacles.clear();
    spriteFrames.clear();
    circles.clear();
    state_ = State::BeforeSection;
    sectionLine_ = 0;
}

void BlockReader::Parse(std::string_view bytes) {
    clear();
    // The text ends at the first NUL byte, as a C string would; what follows is ignored.
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);

    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        // The comparison is exact, so a marker followed by a blank or '\r' is taken as an ordinary
        // line.
        if (line == kBlockHeader) {
            closeSection();
            obstacles.clear();
            state_ = State::Block;
            sectionLine_ = 0;
        } else if (line == kSpriteHeader) {
            closeSection();
            circles.clear();
            state_ = State::Frame;
            sectionLine_ = 0;
        } else {
            readLine(std::string(line));
        }
        start = end + 1;
    }
    // No marker follows the last section, so the end of the input has to close it.
    closeSection();
    state_ = State::BeforeSection;
}

void BlockReader::readLine(const std::string& line) {
    // Lines ahead of the first marker belong to no section and are dropped.
    if (state_ == State::BeforeSection)
        return;
    const bool header = sectionLine_ == 0;
    ++sectionLine_;
    const std::vector<std::string> f = explode("|", line);

    if (state_ == State::Block) {
        if (header) {
            if (f.size() >= kHeaderFields)
                headerNumber = readInt(f[1]);
            return;
        }
        // Only too few fields reject a line; those past the seventh are ignored.
        if (f.size() < kObstacleFields)
            return;
        structObstacle o;
        o.name = f[0];
        o.x = readTruncatedDecimal(f[1]);
        o.y = readTruncatedDecimal(f[2]);
        o.spare = readInt(f[3]);
        o.rotation = static_cast<float>(readInt(f[4]));
        o.flagA = readInt(f[5]) != 0;
        o.flagB = readInt(f[6]) != 0;
        obstacles.push_back(std::move(o));
        return;
    }

    if (header) {
        if (f.size() >= kHeaderFields) {
            spriteName = f[0];
            headerNumber = readInt(f[1]);
        }
        return;
    }
    if (f.size() < kCircleFields)
        return;
    // The halving is done on integers, so a diameter of 15 gives a radius of 7.
    circles.push_back(
        structCircle{readTruncatedDecimal(f[0]), readTruncatedDecimal(f[1]), readInt(f[2]) / 2});
}

// Does nothing before the first section, so Parse can call it at every marker. The index is taken
// before blockCount grows, which makes it equal to the block's place in blocks.
void BlockReader::closeSection() {
    if (state_ == State::Block) {
        auto block = std::make_unique<structBlock>();
        block->index = blockCount;
        block->obstacles = obstacles;
        block->length = headerNumber;
        blocks.push_back(std::move(block));
        ++blockCount;
    } else if (state_ == State::Frame) {
        auto frame = std::make_unique<structSpriteCollision>();
        frame->name = spriteName;
        frame->circles = circles;
        frame->number = headerNumber;
        spriteFrames.push_back(std::move(frame));
    }
}
