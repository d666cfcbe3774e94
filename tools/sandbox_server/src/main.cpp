// The sandbox payment server and collector as a program: serves on 127.0.0.1 until SIGINT or
// SIGTERM. Its first line on stdout is "listening 127.0.0.1:<port>", for scripts to read.

#include "tessaline/sandbox/SandboxServer.hpp"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <pthread.h>

namespace {

constexpr const char* usage = R"usage(usage: sandbox_server [options]

Serves the payment API under /api/v1/ and the analytics collector under /v1/ on 127.0.0.1,
with its state in memory, until SIGINT or SIGTERM. Prints "listening 127.0.0.1:<port>" as its
first line on stdout, then one line per request on stderr.

It answers as a payment server would, from buyers it keeps in memory: the phone lookup, the
SMS code (sign-up, sign-in, welcome back, password reset), the password, the profile, trusting
the device, the stored cards, the checkout summary and the payment. A purchase without a valid
server token opens the onboarding; with one, welcome back on a device the buyer does not trust,
one-click on a trusted device with a usable card, the checkout summary otherwise.

No SMS leaves the machine: every code request takes the build's sandbox code (the CMake setting
TESSALINE_SANDBOX_SMS_CODE), which this program never prints.

options:
  --port N              listen on port N (default 0: the system chooses)
  --offer TEXT          the offer text (default "Pague em até 12x sem juros")
  --abort               checkouts abort the flow, without a message
  --abort-message TEXT  checkouts abort the flow with this message for the buyer
  --known-buyer         start with the demo buyer, who has a password and one stored card
  --session TOKEN       the known buyer has a session open with this server token
  --trusted-device ID   the known buyer trusts the device with this Device-Id
  --quiet               no request lines on stderr
  --help                this text
)usage";

int usageError(const std::string& problem) {
    std::fprintf(stderr, "sandbox_server: %s\n\n%s", problem.c_str(), usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using tessaline::sandbox::SandboxServer;
    SandboxServer::Options options;
    bool quiet = false;
    bool knownBuyer = false;
    std::vector<std::string> sessions;
    std::vector<std::string> trustedDevices;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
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
            options.abort = SandboxServer::Abort{};
        } else if (arg == "--abort-message" && hasValue) {
            options.abort = SandboxServer::Abort{.message = argv[++i]};
        } else if (arg == "--offer" && hasValue) {
            options.offerText = argv[++i];
        } else if (arg == "--port" && hasValue) {
            const std::string_view text = argv[++i];
            auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), options.port);
            if (error != std::errc() || end != text.data() + text.size() || options.port < 0 ||
                options.port > 65535)
                return usageError("not a port: " + std::string(text));
        } else {
            const bool takesValue = arg == "--abort-message" || arg == "--offer" ||
                                    arg == "--port" || arg == "--session" ||
                                    arg == "--trusted-device";
            return usageError((takesValue ? "missing value for " : "unknown option ") +
                              std::string(arg));
        }
    }
    if (!knownBuyer && (!sessions.empty() || !trustedDevices.empty()))
        return usageError("--session and --trusted-device need --known-buyer");
    if (knownBuyer) {
        auto buyer = SandboxServer::demoBuyer();
        buyer.serverTokens = std::move(sessions);
        buyer.trustedDevices = std::move(trustedDevices);
        options.buyers.push_back(std::move(buyer));
    }
    if (!quiet)
        options.log = [](const std::string& line) {
            std::fprintf(stderr, "sandbox_server: %s\n", line.c_str());
        };

    // The signals are taken by sigwait below; blocked before any thread starts, so every thread
    // inherits the mask and none of them is interrupted by one.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    auto server = SandboxServer::start(std::move(options));
    if (!server) {
        std::fprintf(stderr, "sandbox_server: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("listening 127.0.0.1:%d\n", (*server)->port());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    if (!quiet)
        std::fprintf(stderr, "sandbox_server: stopping on %s\n", strsignal(received));
    (*server)->stop();
    return 0;
}
