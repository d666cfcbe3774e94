#pragma once

#include "flow/base/StepViewModel.hpp"
#include "flow/base/ViewController.hpp"
#include "ui/components/TermsFooterView.hpp"

#include <concepts>
#include <memory>

namespace tessaline {

namespace detail {
// The work of the help button and the legal links, the same for every info-displaying screen.
// `screen` is the controller, `viewModel` its view model.

/// Puts the help button on the right of the screen's navigation item; a tap runs
/// `showHelp` while the screen lives.
void addHelpButton(ViewControllerBase& screen, const StepViewModel& viewModel);
/// Logs the tap and, through the screen's dialog presenter, offers the help page.
void showHelp(ViewControllerBase& screen, const StepViewModel& viewModel);
/// Log the tap and move the flow to the terms or privacy page.
void openTerms(ViewControllerBase& screen, const StepViewModel& viewModel);
void openPrivacyPolicy(ViewControllerBase& screen, const StepViewModel& viewModel);
} // namespace detail

/// The base of the flow screens that carry the help button and answer a terms footer. The help
/// button logs "Learn More Button Clicked" and offers the help page in a dialog; the footer's
/// links log their events and move the flow to the terms or privacy page. Without a coordinator
/// the taps are logged and nothing else happens.
template <class VM>
requires std::derived_from<VM, StepViewModel>
class InfoDisplayerViewController : public ViewController<VM>, public TermsFooterViewDelegate {
public:
    using ViewController<VM>::ViewController;

    void viewDidLoad() override {
        ViewController<VM>::viewDidLoad();
        detail::addHelpButton(*this, *this->viewModel());
    }

    void infoButtonTouched() { detail::showHelp(*this, *this->viewModel()); }
    void userDidTouchTermsButton() override { detail::openTerms(*this, *this->viewModel()); }
    void userDidTouchPolicyButton() override {
        detail::openPrivacyPolicy(*this, *this->viewModel());
    }
};

} // namespace tessaline
