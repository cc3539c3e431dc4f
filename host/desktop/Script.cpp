/*
 * Parses script text into events ordered by frame, and formats touches in the same syntax so that
 * a recording can be parsed again. Each line is cut at its comment, split into words and checked,
 * and a tap, key or pad line becomes a press and a release one frame later. The events gather in a
 * local list that reaches the caller only if every line is good.
 */
#include "host/desktop/Script.h"

#include "host/desktop/DesktopKeys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The whole word must be digits that fit 64 bits, so "-1", "+1", "12x" and an overflowing number
// are all refused.
bool toFrame(const std::string& s, uint64_t& out) {
    if (s.empty())
        return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool toFloat(const std::string& s, float& out) {
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // The end pointer rejects trailing text such as "12px", and the finite test rejects "nan",
    // "inf" and overflow, which strtof accepts.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

bool toInt(const std::string& s, int& out) {
    if (s.empty())
        return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// A name added here also needs a branch in HarnessSession::applyBeforeStep(), which treats any
// name it does not test for as closeInterstitialCallBack.
bool isCallback(const std::string& name) {
    return name == "interstitialMsg" || name == "videoMsg" || name == "rewardedVideoCallBack" ||
           name == "closeInterstitialCallBack";
}

} // namespace

// Stops at the first bad line with `error` set and `events` untouched. Blank and comment lines are
// counted too, so the reported number matches the text.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    std::istringstream input(text);
    std::string raw;
    int lineNumber = 0;
    std::vector<ScriptEvent> parsed;
    while (std::getline(input, raw)) {
        ++lineNumber;
        // The cut is made anywhere in the line, so a file name cannot contain '#'.
        if (auto hash = raw.find('#'); hash != std::string::npos)
            raw.resize(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        ScriptEvent e;
        e.line = lineNumber;
        if (!toFrame(w[0], e.frame))
            return fail("bad frame number '" + w[0] + "'");
        if (w.size() < 2)
            return fail("missing command");
        const std::string& cmd = w[1];
        if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
            // The word count is tested first, which keeps w[2] and w[3] within range.
            if (w.size() != 4 || !toFloat(w[2], e.x) || !toFloat(w[3], e.y))
                return fail(cmd + " needs two coordinates");
            e.kind = cmd == "down"   ? ScriptEvent::Kind::Down
                     : cmd == "move" ? ScriptEvent::Kind::Move
                     : cmd == "up"   ? ScriptEvent::Kind::Up
                                     : ScriptEvent::Kind::Down;
            parsed.push_back(e);
            // "10 tap 100 200" gives Down on frame 10 and Up on frame 11 at the same point.
            if (cmd == "tap") {
                ScriptEvent up = e;
                up.kind = ScriptEvent::Kind::Up;
                up.frame = e.frame + 1;
                parsed.push_back(up);
            }
        } else if (cmd == "key" || cmd == "pad") {
            bool key = cmd == "key";
            // A wrong word count and an unknown name both give no code, and so share the message
            // that lists the names.
            std::optional<int> code = w.size() != 3 ? std::nullopt
                                      : key         ? desktop_keys::keycodeNamed(w[2])
                                                    : desktop_keys::padButtonNamed(w[2]);
            if (!code)
                return fail(cmd + " needs one of " +
                            (key ? desktop_keys::kKeyNames : desktop_keys::kPadNames));
            e.kind = key ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::PadDown;
            e.text = w[2];
            e.argument = *code;
            parsed.push_back(e);
            ScriptEvent up = e;
            up.kind = key ? ScriptEvent::Kind::KeyUp : ScriptEvent::Kind::PadUp;
            up.frame = e.frame + 1;
            parsed.push_back(up);
        } else if (cmd == "host") {
            if (w.size() < 3 || w.size() > 4 || !isCallback(w[2]))
                return fail("host needs a known callback");
            e.kind = ScriptEvent::Kind::Host;
            e.text = w[2];
            // The three other callbacks must have an argument; closeInterstitialCallBack may go
            // without.
            if (w.size() == 4) {
                if (!toInt(w[3], e.argument))
                    return fail("bad callback argument '" + w[3] + "'");
                e.hasArgument = true;
            } else if (w[2] != "closeInterstitialCallBack") {
                return fail(w[2] + " needs an argument");
            }
            parsed.push_back(e);
        } else if (cmd == "background" || cmd == "foreground" || cmd == "quit") {
            if (w.size() != 2)
                return fail(cmd + " takes no argument");
            e.kind = cmd == "background"   ? ScriptEvent::Kind::Background
                     : cmd == "foreground" ? ScriptEvent::Kind::Foreground
                                           : ScriptEvent::Kind::Quit;
            parsed.push_back(e);
        } else if (cmd == "screenshot" || cmd == "dump") {
            if (w.size() != 3)
                return fail(cmd + " needs one file name");
            e.kind = cmd == "screenshot" ? ScriptEvent::Kind::Screenshot : ScriptEvent::Kind::Dump;
            e.text = w[2];
            parsed.push_back(e);
        } else {
            return fail("unknown command '" + cmd + "'");
        }
    }
    // Lines may come in any order, and releases are queued ahead of their frame. A tap on frame 5
    // followed by a screenshot on 5 is listed as 5, 6, 5 and sorted to 5, 5, 6. Stability keeps
    // events of one frame in the order written.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    events = std::move(parsed);
    return true;
}

std::string formatTouchLine(uint64_t frame, ScriptEvent::Kind kind, float x, float y) {
    const char* word = kind == ScriptEvent::Kind::Down   ? "down"
                       : kind == ScriptEvent::Kind::Move ? "move"
                                                         : "up";
    char line[96];
    // Nine significant digits bring a float back exactly when parsed, so a replay touches the same
    // points. The longest possible line fits in the buffer.
    std::snprintf(line, sizeof line, "%llu %s %.9g %.9g", static_cast<unsigned long long>(frame),
                  word, double(x), double(y));
    return line;
}
