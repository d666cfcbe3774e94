#pragma once
// The part of a screen dump that shows one view, for tests that assert on one view of a screen.

#include <sstream>
#include <string>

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

} // namespace tessaline::testsupport
