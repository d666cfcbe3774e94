// The sandbox payment server and collector as a program: serves on 127.0.0.1 until SIGINT or
// SIGTERM. Its first line on stdout is "listening 127.0.0.1:<port>", for scripts to read.

#include "tessaline/sandbox/SandboxServer.hpp"

#include "Usage.hpp"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using tessaline::sandbox::usage;

// Returns the exit status as well as printing, so a caller can end main with one return. The
// status 2 keeps a bad command line apart from the 1 that serveUntilStopped gives when the server
// can't start.
int usageError(const std::string& problem) {
    std::fprintf(stderr, "sandbox_server: %s\n\n%s", problem.c_str(), usage);
    return 2;
}

// A count of the options' own: a whole number, with nothing after it.
std::optional<std::size_t> count(std::string_view text) {
    std::size_t value = 0;
    // Parsing into an unsigned type refuses a minus sign, and from_chars skips no leading space.
    // Empty text and a number too large both set the error, while "12x" parses as 12 but leaves
    // the end at the x, which the second test catches.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char** argv) {
    using tessaline::sandbox::SandboxServer;
    SandboxServer::Options options;
    bool quiet = false;
    bool knownBuyer = false;
    std::vector<std::string> sessions;
    std::vector<std::string> trustedDevices;
    // The bounds of what the server keeps, each an option of its own, and its least value: a
    // purchase lives with its checkout, while the other records may all go.
    struct Bound {
        // A pointer to member, so that one branch of the loop below can set whichever bound the
        // option names.
        std::size_t SandboxServer::Options::*kept;
        std::size_t least = 0;
    };
    const std::map<std::string_view, Bound> bounds{
        {"--keep-checkouts", {&SandboxServer::Options::keptCheckouts, 1}},
        {"--keep-widgets-answers", {&SandboxServer::Options::keptWidgetsAnswers}},
        {"--keep-payments", {&SandboxServer::Options::keptPayments}},
        {"--keep-exchanges", {&SandboxServer::Options::keptExchanges}},
        {"--keep-event-bytes", {&SandboxServer::Options::keptEventBytes}},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only tells that another argument follows, not what it looks like: "--port --quiet" takes
        // "--quiet" as the port and is refused as not a port.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--known-buyer") {
            knownBuyer = true;
        } else if (arg == "--session" && hasValue) {
            sessions.emplace_back(argv[++i]);
        } else if (arg == "--trusted-device" && hasValue) {
            trustedDevices.emplace_back(argv[++i]);
        } else if (arg == "--abort") {
            // The last of --abort and --abort-message wins, since each assigns a whole new Abort;
            // a plain --abort after a message goes back to the default one.
            options.abort = SandboxServer::Abort{};
        } else if (arg == "--abort-message" && hasValue) {
            options.abort = SandboxServer::Abort{.message = argv[++i]};
        } else if (arg == "--offer" && hasValue) {
            options.offerText = argv[++i];
        } else if (arg == "--port" && hasValue) {
            const std::string_view text = argv[++i];
            auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), options.port);
            // Port 0 passes, and the listening line then tells the port the server reports.
            if (error != std::errc() || end != text.data() + text.size() || options.port < 0 ||
                options.port > 65535)
                return usageError("not a port: " + std::string(text));
        } else if (const auto bound = bounds.find(arg); bound != bounds.end() && hasValue) {
            const std::string_view text = argv[++i];
            const auto value = count(text);
            if (!value)
                return usageError("not a count for " + std::string(arg) + ": " + std::string(text));
            // With a least of 1, "--keep-checkouts 0" is refused, while "--keep-payments 0"
            // passes.
            if (*value < bound->second.least)
                return usageError(std::string(arg) + " must be at least " +
                                  std::to_string(bound->second.least) + ": " + std::string(text));
            options.*(bound->second.kept) = *value;
        } else {
            // An option that takes a value also lands here when it is the last argument, because
            // its branch above needs hasValue. A new one must be named here too, or it is reported
            // as unknown; those in bounds are covered already.
            const bool takesValue = arg == "--abort-message" || arg == "--offer" ||
                                    arg == "--port" || arg == "--session" ||
                                    arg == "--trusted-device" || bounds.contains(arg);
            return usageError((takesValue ? "missing value for " : "unknown option ") +
                              std::string(arg));
        }
    }
    // Checked after the loop, so --known-buyer may come before or after the options that need it.
    if (!knownBuyer && (!sessions.empty() || !trustedDevices.empty()))
        return usageError("--session and --trusted-device need --known-buyer");
    if (knownBuyer) {
        auto buyer = SandboxServer::demoBuyer();
        // Replaces the tokens demoBuyer came with, even by an empty list when no --session was
        // given; the trusted devices likewise.
        buyer.serverTokens = std::move(sessions);
        buyer.trustedDevices = std::move(trustedDevices);
        options.buyers.push_back(std::move(buyer));
    }
    if (!quiet)
        options.log = [](const std::string& line) {
            std::fprintf(stderr, "sandbox_server: %s\n", line.c_str());
        };

    // Blocks until a stop signal, then gives 0. Nothing above starts a thread, which lets the
    // signal mask set inside reach every thread of the server.
    return SandboxServer::serveUntilStopped(std::move(options), "sandbox_server", quiet);
}
