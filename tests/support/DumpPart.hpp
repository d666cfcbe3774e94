#pragma once
// Reading screen dumps: the part that shows one view, and expected dumps written line by line.

#include <sstream>
#include <string>
#include <vector>

namespace tessaline::testsupport {

// The lines of the dump from the first view of the type through its subviews, unindented.
inline std::string dumpPart(const std::string& dump, const std::string& type) {
    std::istringstream lines(dump);
    std::string line, out;
    std::size_t indent = std::string::npos;
    while (std::getline(lines, line)) {
        const auto depth = line.find_first_not_of(' ');
        if (indent == std::string::npos) {
            if (line.compare(depth, type.size() + 1, type + " ") != 0 && line.substr(depth) != type)
                continue;
            indent = depth;
        } else if (depth <= indent) {
            break;
        }
        out += line.substr(indent) + "\n";
    }
    return out;
}

/// The lines, each ended by a newline, as a screen dump reads.
inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

} // namespace tessaline::testsupport
