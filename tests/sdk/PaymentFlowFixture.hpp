#pragma once

// What the payment sheet and main handler tests share: a started kit against the fake payment
// server with a purchase and a recording host, a root controller to present from, and sheets
// whose flow's steps are recorded instead of followed.

#include <gtest/gtest.h>

#include "support/SheetTestSupport.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/AnalyticsProvider.hpp"
#include "flow/core/Core.hpp"
#include "flow/navigation/StepNavigator.hpp"
#include "sdk/PaymentSheet.hpp"
#include "ui/components/LoadingView.hpp"
#include "ui/generated/Asset.hpp"

#include <tessaline/LogDestination.hpp>
#include <tessaline/PaymentViewController.hpp>
#include <tessaline/ZembrioPay.hpp>
#include <tessaline/testing/KitEnvironment.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/ui/Application.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::flowtest {

/// The host: records what the kit tells it.
class RecordingHost : public PaymentDelegate {
public:
    struct Finish {
        const PaymentViewController* controller;
        PaymentCompletionResult result;
    };
    struct Authorization {
        const PaymentViewController* controller;
        std::string token;
        std::function<void(PaymentAuthorizationResult)> completion;
    };

    void paymentViewControllerDidFinishWith(PaymentViewController& controller,
                                            const PaymentCompletionResult& result) override {
        finishes.push_back({&controller, result});
    }
    void paymentViewControllerDidRequestAuthorizationFor(
        PaymentViewController& controller, const Payment& payment,
        std::function<void(PaymentAuthorizationResult)> completion) override {
        authorizations.push_back({&controller, payment.token, std::move(completion)});
    }

    std::vector<Finish> finishes;
    std::vector<Authorization> authorizations;
};

/// Keeps a copy of every analytics event.
class RecordingEvents : public AnalyticsProvider {
public:
    void log(const AnalyticsEvent& event) override { events.push_back(event.clone()); }

    template <class E> std::vector<std::shared_ptr<const E>> all() const {
        std::vector<std::shared_ptr<const E>> found;
        for (const auto& event : events)
            if (auto typed = std::dynamic_pointer_cast<const E>(event))
                found.push_back(std::move(typed));
        return found;
    }

    std::vector<std::shared_ptr<const AnalyticsEvent>> events;
};

/// Writes log lines to standard error, where a death test reads them.
class StderrDestination : public LogDestination {
public:
    void log(const std::string& message, LogLevel, LogLevel) override {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
};

/// How many times `text` shows in what the console received from `before` (a size of
/// platform::Console::captured()) on.
inline int linesHolding(const std::string& text, std::size_t before) {
    const auto console = platform::Console::captured().substr(before);
    int count = 0;
    for (auto at = console.find(text); at != std::string::npos; at = console.find(text, at + 1))
        ++count;
    return count;
}

class PaymentFlowTest : public ::testing::Test {
protected:
    PaymentFlowTest() {
        // Answered as a server without an offer does, so that the answer logs nothing.
        kit_.server().on("GET", "offer", testing::FakeServer::Answer{.body = "null"});
        kit_.start();
        purchase_->setExternalUserIdentifier("user-42");
        purchase_->setCustomData({{"order", "A-17"}});
        ZembrioPay::setupPayment(purchase_, host_);
        Analytics::registerProvider(events_);
        platform::ui::Application::shared().setRootViewController(root_);
        kit_.time().runUntilIdle();
    }

    /// A new sheet whose flow's steps go to a recording navigator over the flow's own delegate
    /// and injector, made its core's own navigator (and put in the slot) in place of the real
    /// one. The fixture holds the last one made.
    std::shared_ptr<PaymentViewController> makeSheet(bool showsLoading = true, bool dims = true) {
        auto sheet = PaymentViewController::create(showsLoading, dims);
        const auto& core = PaymentSheet::of(*sheet).core();
        navigator_ = std::make_shared<sheettest::RecordingNavigator>(core, core->injector());
        core->setOwnNavigatorForTesting(navigator_);
        return sheet;
    }

    /// Presents the sheet from the root, without animation, and lets it settle.
    void present(const std::shared_ptr<PaymentViewController>& sheet) {
        root_->present(sheet, false);
        kit_.time().runUntilIdle();
    }

    static LoadingView& loadingView(PaymentViewController& sheet) {
        return dynamic_cast<LoadingView&>(*sheet.view());
    }
    /// The root view's last subview: the flow's navigation view once embedded.
    static platform::ui::View& lastSubview(PaymentViewController& sheet) {
        return *sheet.view()->subviews().back();
    }
    /// What the sheet's status view shows: "none", "loading", "success", "trusted <text>" or
    /// "error".
    static std::string status(PaymentViewController& sheet) {
        const auto& view = *loadingView(sheet).statusView();
        const auto& image = view.loading()->imageView()->image();
        if (view.isHidden() || !image)
            return "none";
        if (image == view.loading()->loadingImage())
            return "loading";
        if (image == Asset::icoDispositivoSeguroContectado.image())
            return "trusted " + view.messageLabel()->text();
        if (image == view.loading()->successImage())
            return "success";
        if (image == Asset::errorButton.image())
            return "error";
        return "other";
    }

    testing::KitEnvironment kit_;
    std::shared_ptr<PaymentRequest> purchase_ = std::make_shared<PaymentRequest>(1990);
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    std::shared_ptr<RecordingEvents> events_ = std::make_shared<RecordingEvents>();
    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    std::shared_ptr<sheettest::RecordingNavigator> navigator_;
};

} // namespace tessaline::flowtest
