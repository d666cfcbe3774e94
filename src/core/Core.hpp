#pragma once

#include <memory>

namespace tessaline {

class StepNavigator;

/// The per-payment core. Its process-wide slot holds the running flow's step navigator, the
/// only way screens, handlers and back controls reach it; with the slot empty they do nothing.
/// Main thread only.
class Core {
public:
    /// The running flow's navigator, or none.
    static std::shared_ptr<StepNavigator> navigator();
    /// Puts a navigator in the slot (none empties it); the one it replaces is released after
    /// the slot holds the new one.
    static void setNavigator(std::shared_ptr<StepNavigator> navigator);
};

} // namespace tessaline
