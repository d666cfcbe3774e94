#include "tessaline/sandbox/SandboxServer.hpp"

#include <csignal>
#include <cstdio>
#include <cstring>

#include <pthread.h>

namespace tessaline::sandbox {

int SandboxServer::serveUntilStopped(Options options, const char* program, bool quiet) {
    // The signals are taken by sigwait below; blocked before any thread starts, so every thread
    // inherits the mask and none of them is interrupted by one.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    auto server = start(std::move(options));
    if (!server) {
        std::fprintf(stderr, "%s: %s\n", program, server.error().c_str());
        return 1;
    }
    std::printf("listening 127.0.0.1:%d\n", (*server)->port());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    if (!quiet)
        std::fprintf(stderr, "%s: stopping on %s\n", program, strsignal(received));
    (*server)->stop();
    return 0;
}

} // namespace tessaline::sandbox
