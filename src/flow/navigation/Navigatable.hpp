#pragma once

#include "flow/navigation/Presentable.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/Error.hpp>

#include <functional>
#include <memory>

namespace tessaline {

/// What a screen may ask of its flow.
class Navigatable {
public:
    virtual ~Navigatable() = default;

    virtual void next(const Step& step, bool animated) = 0;
    virtual void back() = 0;
    virtual void finish() = 0;
    virtual void abort(ErrorPtr error) = 0;
    virtual void push(const Presentable& presentable, bool animated) = 0;
    virtual void present(const Presentable& presentable, bool animated,
                         std::function<void()> completion) = 0;

    /// Reports the cancellation to the running flow's delegate; nothing without a flow or a
    /// delegate.
    void cancel();

protected:
    // What the running flow does for any navigatable; nothing without a flow (or its delegate).
    /// The step to the step navigator, with `from` as the origin.
    static void navigateInRunningFlow(const Step& step, std::shared_ptr<Navigatable> from,
                                      bool animated);
    /// The sheet's last screen leaves, animated.
    static void popLastInRunningFlow();
    static void finishRunningFlow();
    static void abortRunningFlow(ErrorPtr error);
};

} // namespace tessaline
