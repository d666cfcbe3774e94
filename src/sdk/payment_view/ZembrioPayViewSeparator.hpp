#pragma once

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The one-point light grey line between two widget cells; as wide as its container makes it.
class ZembrioPayViewSeparator : public platform::ui::View {
public:
    ZembrioPayViewSeparator();

    static std::shared_ptr<ZembrioPayViewSeparator> create() {
        return std::make_shared<ZembrioPayViewSeparator>();
    }

private:
    std::shared_ptr<platform::ui::View> separator_;
};

} // namespace tessaline
