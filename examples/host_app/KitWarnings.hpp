#pragma once

// How the host tells whether the kit said why something failed: the kit warns of some failures
// only (a wrong address, a failing server, never a refusal such as a 422).

#include <tessaline/LogDestination.hpp>
#include <tessaline/LogLevel.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {

/// Hands each of the kit's log lines on to `passOn` (the logger's destinations before it) and
/// counts those printed at warning level or above.
class KitWarnings : public tessaline::LogDestination {
public:
    explicit KitWarnings(std::vector<std::shared_ptr<tessaline::LogDestination>> passOn)
        : passOn_(std::move(passOn)) {}

    void log(const std::string& line, tessaline::LogLevel level,
             tessaline::LogLevel current) override {
        if (level >= current && level >= tessaline::LogLevel::warning)
            ++printed_;
        for (auto& destination : passOn_)
            destination->log(line, level, current);
    }

    int printed() const { return printed_; }

private:
    std::vector<std::shared_ptr<tessaline::LogDestination>> passOn_;
    // The kit logs on the main loop, but the logger does not promise it.
    std::atomic<int> printed_ = 0;
};

} // namespace host
