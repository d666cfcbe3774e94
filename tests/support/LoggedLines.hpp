#pragma once
// Reading the logger's lines back from the captured console.

#include <tessaline/ZembrioPayLogFormatter.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace tessaline::testsupport {

/// The messages of the console's lines logged at one level, in order.
inline std::vector<std::string> loggedLines(ZembrioPayLogFormatter::LevelPrefix level,
                                            const std::string& console) {
    const std::string marker = std::string(ZembrioPayLogFormatter::marker(level)) + " - ";
    std::vector<std::string> messages;
    std::istringstream lines(console);
    for (std::string line; std::getline(lines, line);) {
        if (auto at = line.find(marker); at != std::string::npos)
            messages.push_back(line.substr(at + marker.size()));
    }
    return messages;
}

} // namespace tessaline::testsupport
