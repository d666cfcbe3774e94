/*
 * Declares the abstract requests a screen makes of its flow, so that screens can depend on this
 * interface alone; a concrete class must implement all the pure virtual ones.
 */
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
    // Virtual so that deleting through a Navigatable pointer destroys the whole object.
    virtual ~Navigatable() = default;

    virtual void next(const Step& step, bool animated) = 0;
    virtual void back() = 0;
    virtual void finish() = 0;
    virtual void abort(ErrorPtr error) = 0;
    virtual void push(const Presentable& presentable, bool animated) = 0;
    virtual void present(const Presentable& presentable, bool animated,
                         std::function<void()> completion) = 0;
};

} // namespace tessaline
