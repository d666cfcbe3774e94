#pragma once

// What the screen-foundation tests share: an API client over a scripted session, a screen view
// model and controller, and a recording view-model delegate.

#include <gtest/gtest.h>

#include "foundation/networking/FakeSession.hpp"

#include "flow/base/StepViewModel.hpp"
#include "flow/base/ViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/networking/APIClient.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "foundation/records/PaymentContext.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/platform/URL.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::screentest {

using testing_support::FakeSession;
using testing_support::Reply;

/// An API client whose session the test answers, request by request.
struct ScriptedClient {
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    std::shared_ptr<APIClient> client =
        std::make_shared<APIClient>(*platform::URL::parse("http://127.0.0.1/api/v1/"), session);

    ScriptedClient() = default;
    ScriptedClient(const ScriptedClient&) = delete;
    ScriptedClient& operator=(const ScriptedClient&) = delete;
    ~ScriptedClient() { session->dropWaiting(); }

    /// Answers the oldest waiting request with the body and lets every outcome reach the main
    /// queue and run.
    void answer(std::string_view body, int status = 200) { reply(Reply::body(status, body)); }
    void reply(Reply reply) {
        ASSERT_TRUE(session->answerNext(std::move(reply))) << "no request was waiting";
        settle();
    }
    /// Answers the oldest waiting request whose path ends in `path` ("user/info"), whatever
    /// was sent before it, and lets every outcome run.
    void answerRequestTo(std::string_view path, std::string_view body, int status = 200) {
        replyTo(path, Reply::body(status, body));
    }
    void replyTo(std::string_view path, Reply reply) {
        ASSERT_TRUE(session->answerWaiting(
            [path](const platform::net::URLRequest& request) {
                return request.url.path().ends_with("/" + std::string(path));
            },
            std::move(reply)))
            << "no request to " << path << " was waiting";
        settle();
    }
    /// Lets what the session has delivered so far run on the main queue.
    void settle() {
        session->flush();
        platform::MainLoop::main().runUntilIdle();
    }
    /// The value of a header of the request sent `index`-th.
    std::optional<std::string> header(std::size_t index, std::string_view name) const {
        auto sent = session->requests();
        return index < sent.size() ? sent[index].valueForHTTPHeaderField(name) : std::nullopt;
    }
};

/// Records the steps a view model asks its screen to go to.
class RecordingViewModelDelegate : public ViewModelDelegate {
public:
    void viewModelNavigateNext(const Step& next) override { steps.push_back(next); }
    std::vector<Module> modules() const {
        std::vector<Module> result;
        for (const auto& step : steps)
            result.push_back(step.module);
        return result;
    }

    std::vector<Step> steps;
};

/// A purchase of 1990 cents for `user`.
inline PaymentContext purchase(std::optional<std::string> user = std::nullopt) {
    auto request = std::make_shared<PaymentRequest>(1990);
    request->setExternalUserIdentifier(std::move(user));
    return PaymentContext{request, "marketplace-1"};
}

/// The kit's "defaults.data" store; tests make it under TemporaryStores.
inline Persistence defaultsStore() {
    return Persistence(DefaultStorage::open());
}

/// What every screen takes from the payment's injector: the client, the "defaults.data" store and
/// a purchase for "user-1".
inline std::shared_ptr<DependencyInjector> paymentInjector(std::shared_ptr<APIClient> client) {
    auto injector = std::make_shared<DependencyInjector>();
    injector->registerValue(std::move(client));
    injector->registerValue(defaultsStore());
    injector->registerValue(purchase("user-1"));
    return injector;
}

/// A flow screen's view model that adds nothing.
class ScreenViewModel : public StepViewModel {
public:
    using StepViewModel::StepViewModel;
};

/// A flow screen's controller that answers its view model the shared way.
class ScreenViewController : public ViewController<ScreenViewModel>, public ViewModelDelegate {
public:
    using ViewController::ViewController;
    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }
};

} // namespace tessaline::screentest
