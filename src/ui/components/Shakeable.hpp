#pragma once

#include <functional>

namespace tessaline {

/// A view that can shake sideways, the kit's sign of refused input. Mix it into a view class.
class Shakeable {
public:
    /// Shakes the view for 0.6 s. The kit keeps one pending completion, the latest shake's
    /// (whichever view), and runs it when the next shake animation finishes normally.
    void shake(std::function<void()> completion = nullptr);

    /// Drops a pending completion (tests).
    static void resetForTesting();

protected:
    virtual ~Shakeable() = default;
};

} // namespace tessaline
