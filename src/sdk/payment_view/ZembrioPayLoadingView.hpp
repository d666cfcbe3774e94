#pragma once

#include "ui/components/StatusView.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The payment view's loading state: one status view, 24 points inside every edge. The
/// payment view drives the status view.
class ZembrioPayLoadingView : public platform::ui::View {
public:
    explicit ZembrioPayLoadingView(platform::ui::Rect frame = {});
    static std::shared_ptr<ZembrioPayLoadingView> create(platform::ui::Rect frame = {}) {
        return std::make_shared<ZembrioPayLoadingView>(frame);
    }

    const std::shared_ptr<StatusView>& statusView() const { return statusView_; }

private:
    void setup();

    std::shared_ptr<StatusView> statusView_;
};

} // namespace tessaline
