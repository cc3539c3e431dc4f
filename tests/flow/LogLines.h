#pragma once
// Reading the program's log (what FlowRun::errors() holds) line by line.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace loglines {

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The log lines that contain `needle`.
inline std::vector<std::string> linesNaming(const std::string& log, const std::string& needle) {
    std::vector<std::string> found;
    for (auto& line : linesOf(log))
        if (line.find(needle) != std::string::npos)
            found.push_back(line);
    return found;
}

// Lines written more than once: a complaint about one element must not repeat.
inline std::vector<std::string> repeated(const std::vector<std::string>& lines) {
    std::map<std::string, int> counts;
    for (auto& l : lines)
        ++counts[l];
    std::vector<std::string> out;
    for (auto& [line, n] : counts)
        if (n > 1)
            out.push_back(std::to_string(n) + "x " + line);
    return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (auto& l : lines)
        all += l + "\n";
    return all;
}

} // namespace loglines
