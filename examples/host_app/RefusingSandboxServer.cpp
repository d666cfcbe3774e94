// usage: RefusingSandboxServer METHOD PATH STATUS DESCRIPTION
//
// The sandbox server with one request refused: every METHOD PATH ("/api/v1/...") answers an error
// envelope of STATUS with DESCRIPTION, everything else as the sandbox server does. Prints
// "listening 127.0.0.1:<port>" as the sandbox server does, and serves until SIGINT or SIGTERM.

#include <tessaline/sandbox/SandboxServer.hpp>

#include <charconv>
#include <climits>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>

int main(int argc, char** argv) {
    using tessaline::sandbox::SandboxServer;
    int status = 0;
    const std::string_view statusText = argc == 5 ? argv[3] : "";
    const auto [end, error] =
        std::from_chars(statusText.data(), statusText.data() + statusText.size(), status);
    if (argc != 5 || error != std::errc() || end != statusText.data() + statusText.size()) {
        std::fprintf(stderr, "usage: RefusingSandboxServer METHOD PATH STATUS DESCRIPTION\n");
        return 2;
    }
    SandboxServer::Options options;
    // Every time, so that no retry or reload gets through.
    options.failures.push_back({.method = argv[1],
                                .path = argv[2],
                                .status = status,
                                .description = argv[4],
                                .times = INT_MAX});

    return SandboxServer::serveUntilStopped(std::move(options), "RefusingSandboxServer",
                                            /*quiet=*/true);
}
