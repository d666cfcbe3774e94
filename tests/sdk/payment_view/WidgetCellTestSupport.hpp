#pragma once

// What the widget cell tests share: widgets built in code, a delegate that records the taps, and
// a screen to put cells on, tap and dump.

#include <gtest/gtest.h>

#include "sdk/payment_view/PaymentWidgetsViewDelegate.hpp"
#include "sdk/payment_view/ZembrioPayWidget.hpp"

#include <tessaline/testing/UIDriver.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/View.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::widgettest {

/// Records each tap as the step's module name, or "no step".
class RecordingDelegate final : public PaymentWidgetsViewDelegate {
public:
    void didRequestToStartFlow(const std::optional<Step>& next) override {
        taps.push_back(next ? std::string(toString(next->module)) : "no step");
    }
    std::vector<std::string> taps;
};

/// A widget of the record type with a title and, when given, a step of the module and an
/// action text.
template <class Record>
std::shared_ptr<Record> widget(std::string title, std::optional<Module> next = std::nullopt,
                               std::optional<std::string> actionText = std::nullopt) {
    auto made = std::make_shared<Record>();
    made->title = std::move(title);
    if (next)
        made->next = Step(*next);
    made->actionText = std::move(actionText);
    return made;
}

/// The active constraints that involve `view`, as text ("ImageView.height = 16"), sorted.
inline std::vector<std::string> constraintTexts(const platform::ui::View& view) {
    std::vector<std::string> texts;
    for (const auto& constraint : view.constraintsInvolving())
        texts.push_back(constraint->description());
    std::sort(texts.begin(), texts.end());
    return texts;
}

/// A fresh application whose root screen holds the views under test, on virtual time.
class CellScreenTest : public ::testing::Test {
    // First of the members, so that the driver takes the fresh window.
    struct FreshApplication {
        FreshApplication() {
            tessaline::platform::TestHooks::reset(platform::ui::Application::shared());
        }
        ~FreshApplication() {
            tessaline::platform::TestHooks::reset(platform::ui::Application::shared());
        }
    } application_;

protected:
    CellScreenTest() { platform::ui::Application::shared().setRootViewController(root_); }

    /// Puts the view on the screen and answers it.
    template <class V> std::shared_ptr<V> show(std::shared_ptr<V> view) {
        root_->view()->addSubview(view);
        return view;
    }

    /// The screen's dump below the root view, one view a line, indented from the views shown.
    std::string shown() const {
        const std::string dump = driver_.dump();
        std::string out;
        std::size_t lineNumber = 0;
        for (std::size_t from = 0; from < dump.size(); ++lineNumber) {
            const std::size_t end = dump.find('\n', from);
            // The first two lines are the window and the root view.
            if (lineNumber >= 2)
                out += dump.substr(from + 4, end - from - 4) + "\n";
            from = end + 1;
        }
        return out;
    }

    testing::VirtualTime time_;
    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    testing::UIDriver driver_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

} // namespace tessaline::widgettest
