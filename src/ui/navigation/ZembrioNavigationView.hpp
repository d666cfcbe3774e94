#pragma once

#include <tessaline/platform/ui/View.hpp>

namespace tessaline {

/// The plain container the pink navigation bar uses as its title view for the logo.
class ZembrioNavigationView : public platform::ui::View {
public:
    /// Declared sizes of the view; nothing reads them.
    enum class Mode { small, big };

    using View::View;
};

} // namespace tessaline
