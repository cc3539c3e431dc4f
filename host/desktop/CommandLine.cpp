/*
 * Reads the argument words from left to right in one pass and fills a CommandLine, stopping at the
 * first word it cannot accept. Small parsers turn text into numbers and sizes, and the loop adds
 * each option's own range. Fields are written as the words are read, so after a refusal the result
 * holds the options before the bad one and should not be used. A repeated option overwrites its
 * earlier value, except for --set, which adds up in order.
 */
#include "host/desktop/CommandLine.h"

#include "engine/system/Services.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// A simulated ad network slower than a day is no ad network.
constexpr double kMaxAdLatencySeconds = 24 * 3600;
constexpr const char* kHumanPilot = "human";

// The whole text must be the number: "12x" stops at the x and is refused, as are a leading space,
// a plus sign and a value too large for T. A minus sign is refused when T is unsigned. The output
// may already have changed when the answer is false, as "12x" stores 12 first.
template <class T> bool parseInteger(const std::string& text, T& out) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Unlike parseInteger, this takes what strtod takes, such as leading spaces and exponents. The
// finite check refuses "inf", "nan" and an overflow such as "1e999", so callers need only compare
// against their limits.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// Splits at the first x: "640x480" gives 640 and 480, while "1x2x3" fails because "2x3" is not a
// whole integer. Each side must lie between 1 and 16384.
bool parseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    return parseInteger(text.substr(0, x), w) && parseInteger(text.substr(x + 1), h) && w > 0 &&
           h > 0 && w <= 16384 && h <= 16384;
}

} // namespace

const char* commandLineUsage() {
    return "usage: skyvane [--headless] [--frames N] [--seed S] [--script FILE] [--dump-state "
           "PATH]\n"
           "               [--data-dir DIR] [--assets DIR] [--size WxH] [--language N]\n"
           "               [--wall-clock UNIX_SECONDS] [--ads sim|manual|off] [--feed-url URL]\n"
           "               [--level N] [--autopilot [human]] [--set KEY=VALUE]... [--record FILE]\n"
           "               [--ad-fill PERCENT] [--ad-latency SECONDS] [--no-save]\n";
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Steps the loop's own index onto the value, so the next round starts after it. The word
        // is taken whatever it looks like, which lets "-1" reach the number parser, but also makes
        // "--script --headless" name a file called "--headless".
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = "option " + option + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        // Returns false every time, so a branch can set the message and leave in one statement.
        auto bad = [&](const std::string& v) {
            error = "bad value for " + option + ": '" + v + "'";
            return false;
        };
        std::string v;
        if (option == "--headless") {
            out.headless = true;
        } else if (option == "--autopilot") {
            // The pilot's kind is optional: a following option is not taken for it.
            out.autopilot = true;
            // Any other word stays in place for the next round: "--autopilot fast" ends with
            // "unknown option: fast".
            if (i + 1 < args.size() && args[i + 1] == kHumanPilot) {
                out.humanPilot = true;
                ++i;
            }
        } else if (option == "--no-save") {
            out.noSave = true;
        } else if (option == "--help" || option == "-h") {
            // The pass goes on after this, so a bad option later in the line still makes the whole
            // call fail.
            out.help = true;
        } else if (option == "--frames") {
            // Parsed into a local first, because the field is optional and must stay unset unless
            // a valid number was given.
            uint64_t n = 0;
            if (!value(v))
                return false;
            if (!parseInteger(v, n))
                return bad(v);
            out.frames = n;
        } else if (option == "--seed") {
            if (!value(v))
                return false;
            if (!parseInteger(v, out.seed))
                return bad(v);
        } else if (option == "--script") {
            if (!value(out.scriptFile))
                return false;
        } else if (option == "--dump-state") {
            if (!value(out.dumpStatePath))
                return false;
        } else if (option == "--data-dir") {
            if (!value(out.dataDir))
                return false;
        } else if (option == "--assets") {
            if (!value(out.assetsDir))
                return false;
        } else if (option == "--size") {
            if (!value(v))
                return false;
            if (!parseSize(v, out.width, out.height))
                return bad(v);
            out.sizeGiven = true;
        } else if (option == "--language") {
            int n = 0;
            if (!value(v))
                return false;
            if (!parseInteger(v, n))
                return bad(v);
            out.language = n;
        } else if (option == "--wall-clock") {
            if (!value(v))
                return false;
            if (!parseNumber(v, out.wallClock) || out.wallClock < 0 ||
                out.wallClock > engine::kLatestWallClockSeconds)
                return bad(v);
        } else if (option == "--ads") {
            if (!value(v))
                return false;
            if (v == "sim")
                out.ads = AdsMode::Sim;
            else if (v == "manual")
                out.ads = AdsMode::Manual;
            else if (v == "off")
                out.ads = AdsMode::Off;
            else
                return bad(v);
        } else if (option == "--feed-url") {
            if (!value(out.feedUrl))
                return false;
        } else if (option == "--level") {
            int n = 0;
            if (!value(v))
                return false;
            if (!parseInteger(v, n) || n < 1 || n > 32)
                return bad(v);
            out.level = n;
        } else if (option == "--set") {
            if (!value(v))
                return false;
            // Only the first equals sign splits: "a=b=c" sets a to "b=c", and "a=" sets a to an
            // empty text. A missing sign or an empty key is refused.
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0)
                return bad(v);
            out.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (option == "--record") {
            if (!value(out.recordFile))
                return false;
        } else if (option == "--ad-fill") {
            if (!value(v))
                return false;
            if (!parseInteger(v, out.adFillPercent) || out.adFillPercent < 0 ||
                out.adFillPercent > 100)
                return bad(v);
        } else if (option == "--ad-latency") {
            if (!value(v))
                return false;
            if (!parseNumber(v, out.adLatencySeconds) || out.adLatencySeconds < 0 ||
                out.adLatencySeconds > kMaxAdLatencySeconds)
                return bad(v);
        } else {
            error = "unknown option: " + option;
            return false;
        }
    }
    return true;
}
