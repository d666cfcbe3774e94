#pragma once

#include "ui/components/StatusView.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// A white cover with one status view in its middle, laid over content while it loads. The
/// owner drives the status view.
class LoadingView : public platform::ui::View {
public:
    explicit LoadingView(platform::ui::Rect frame = {});

    const std::shared_ptr<StatusView>& statusView() const { return statusView_; }

private:
    std::shared_ptr<StatusView> statusView_;
};

} // namespace tessaline
