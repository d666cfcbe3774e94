#pragma once

#include "flow/base/ViewModelDelegate.hpp"
#include "foundation/networking/APIClient.hpp"
#include "foundation/networking/APIResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "foundation/records/PaymentContext.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/Process.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tessaline {

class Component;

/// The base of every screen's view model: the client its requests go through, the store, the
/// purchase and, weakly, the screen that moves the flow on. A view model is owned by a
/// shared_ptr (its pending requests and continuations hold it weakly). Main thread only.
class ViewModel : public std::enable_shared_from_this<ViewModel> {
public:
    /// Goes to the step it is given, while the view model and its delegate live.
    using Continuation = std::function<void(std::optional<Step>)>;
    /// The full form's success handler: payload, next step and the continuation.
    template <class Payload>
    using OnSuccess = std::function<void(std::optional<Payload> payload, std::optional<Step> next,
                                         Continuation continuation)>;
    /// The short form's success handler: the next step and an action that goes there.
    using SuccessHandler = std::function<void(std::optional<Step> next, std::function<void()>)>;
    using FailureHandler = std::function<void(ErrorPtr)>;

    ViewModel(std::shared_ptr<APIClient> client, Persistence persistence,
              PaymentContext paymentContext)
        : client_(std::move(client)), persistence_(std::move(persistence)),
          paymentContext_(std::move(paymentContext)) {
        if (!client_)
            platform::fatal("A view model needs its client");
    }
    virtual ~ViewModel() = default;

    ViewModel(const ViewModel&) = delete;
    ViewModel& operator=(const ViewModel&) = delete;

    const std::shared_ptr<APIClient>& client() const { return client_; }
    const Persistence& persistence() const { return persistence_; }
    const PaymentContext& paymentContext() const { return paymentContext_; }
    std::shared_ptr<ViewModelDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ViewModelDelegate> delegate) { delegate_ = std::move(delegate); }

    /// Sends the request wrapped in the answer envelope. On success, `onSuccess` (when given)
    /// receives the payload, the next step and the continuation, even when this view model is
    /// gone by then; without it the flow goes to the answer's next step at once. A failure
    /// reaches `onFailure` unchanged. Outcomes arrive on the main queue. The two forms differ by
    /// their handler's arguments: pass `OnSuccess<P>{}`, not nullptr, for no handler.
    template <HTTPRequestType R>
    void submit(const R& request, OnSuccess<typename R::Response> onSuccess,
                FailureHandler onFailure = nullptr) {
        using Payload = typename R::Response;
        Continuation continuation = makeContinuation();
        client_->sendEnveloped(
            request,
            [onSuccess = std::move(onSuccess),
             continuation = std::move(continuation)](APIResponse<Payload> response) {
                if (onSuccess) {
                    onSuccess(std::move(response.payload), std::move(response.next), continuation);
                    return;
                }
                continuation(std::move(response.next));
            },
            [onFailure = std::move(onFailure)](ErrorPtr error) {
                if (onFailure)
                    onFailure(std::move(error));
            });
    }

    /// The same for screens that need no payload: `successHandler` receives the next step and
    /// an action that goes to exactly that step.
    template <HTTPRequestType R>
    void submit(const R& request, SuccessHandler successHandler,
                FailureHandler failureHandler = nullptr) {
        submit(request,
               OnSuccess<typename R::Response>(
                   [successHandler = std::move(successHandler)](std::optional<typename R::Response>,
                                                                std::optional<Step> next,
                                                                Continuation continuation) {
                       if (!successHandler)
                           return;
                       successHandler(next, [continuation = std::move(continuation), next] {
                           continuation(next);
                       });
                   }),
               std::move(failureHandler));
    }

    /// A form's request body: each component that has a value, under its identifier (a later
    /// component replaces an earlier one with the same identifier). The values are sent as they
    /// stand: they are already in their transport form.
    static platform::Json createParam(const std::vector<std::shared_ptr<Component>>& from);

private:
    /// Holds this view model weakly.
    Continuation makeContinuation() const;

    std::shared_ptr<APIClient> client_;
    Persistence persistence_;
    PaymentContext paymentContext_;
    std::weak_ptr<ViewModelDelegate> delegate_;
};

} // namespace tessaline
