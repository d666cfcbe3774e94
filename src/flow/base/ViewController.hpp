#pragma once

#include "flow/base/MessageDelegate.hpp"
#include "flow/base/SlidableViewController.hpp"
#include "flow/base/ViewModel.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "flow/navigation/Navigatable.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/Process.hpp>

#include <concepts>
#include <memory>
#include <utility>

namespace tessaline {

/// What every flow screen's controller knows besides its view model: the coordinator that moves
/// the flow on and the one that shows its dialogs, both held weakly.
class ViewControllerBase : public SlidableViewController {
public:
    /// The screen's coordinator, while it lives.
    std::shared_ptr<Navigatable> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<Navigatable> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MessageDelegate> messageDelegate() const { return messageDelegate_.lock(); }
    void setMessageDelegate(std::weak_ptr<MessageDelegate> delegate) {
        messageDelegate_ = std::move(delegate);
    }

    /// The answer most screens give to `viewModelNavigateNext`: their coordinator goes to the
    /// step, animated; without a coordinator the step is dropped.
    void navigateNext(const Step& next) const;

    /// Presents the error's alert through the screen's coordinator, which shows it once the
    /// screen is in front and nothing covers the sheet. Without a coordinator the screen
    /// presents it itself, now when it is on screen, else once it appears: an alert asked for
    /// while the screen still slides in would be refused and lost.
    void showError(ErrorPtr error);
    /// Shows an alert that waited for the screen to be on screen.
    void viewDidAppear(bool animated) override;

protected:
    ViewControllerBase() = default;

private:
    std::weak_ptr<Navigatable> delegate_;
    std::weak_ptr<MessageDelegate> messageDelegate_;
    ErrorPtr pendingError_;
};

/// The base of the flow screens' controllers over their view model class. A controller keeps
/// its view model for its whole life. Make controllers through makeViewController().
template <class VM>
requires std::derived_from<VM, ViewModel>
class ViewController : public ViewControllerBase {
public:
    using ViewModelType = VM;

    explicit ViewController(std::shared_ptr<VM> viewModel) : viewModel_(std::move(viewModel)) {
        if (!viewModel_)
            platform::fatal("A screen's controller needs its view model");
    }

    const std::shared_ptr<VM>& viewModel() const { return viewModel_; }

private:
    const std::shared_ptr<VM> viewModel_;
};

/// Makes a screen's controller of class C and, when C answers its view model
/// (ViewModelDelegate), makes it the view model's delegate.
template <class C, class... Args>
requires std::derived_from<C, ViewControllerBase> std::shared_ptr<C>
makeViewController(Args&&... args) {
    auto controller = std::make_shared<C>(std::forward<Args>(args)...);
    if constexpr (std::derived_from<C, ViewModelDelegate>)
        controller->viewModel()->setDelegate(std::shared_ptr<ViewModelDelegate>(controller));
    return controller;
}

} // namespace tessaline
