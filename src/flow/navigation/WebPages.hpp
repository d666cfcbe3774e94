#pragma once

#include <tessaline/platform/URL.hpp>

#include <functional>

namespace tessaline {

/// The addresses of the kit's own pages. Each is built at its first read and then kept for the
/// life of the process: below the public web site's root when the kit has been started in
/// production, below the homologation web host's root otherwise (not started yet, sandbox, a
/// custom server). Main thread only.
class WebPages {
public:
    static const platform::URL& terms();
    static const platform::URL& privacy();
    static const platform::URL& help();

    /// Answers whether the kit has been started in production; the kit's start hands it in.
    /// Without one the kit counts as not started. Kept across resetForTesting().
    static void setStartedInProduction(std::function<bool()> probe);

    /// Forgets every address kept, as a new process has none.
    static void resetForTesting();
};

} // namespace tessaline
