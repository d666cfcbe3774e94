#pragma once

#include "foundation/step/Module.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <expected>
#include <map>
#include <optional>
#include <string>

namespace tessaline {

/// A step's arguments, text to text; the order of entries carries no meaning.
using StepContext = std::map<std::string, std::string>;

/// One position in a payment flow as the payment server names it. Steps read from text always
/// have an endpoint (possibly empty); only steps built in code leave it absent. Steps have no
/// equality of their own: where the kit compares steps it compares their modules.
struct Step {
    Module module;
    std::optional<std::string> endpoint;
    StepContext context;

    Step(Module module, std::optional<std::string> endpoint = std::nullopt,
         StepContext context = {})
        : module(module), endpoint(std::move(endpoint)), context(std::move(context)) {}

    /// `step` with `context` added to its own; on a shared key the given entry wins.
    Step(const Step& step, const StepContext& context);

    Step(const Step&) = default;
    Step(Step&&) = default;
    Step& operator=(const Step&) = default;
    Step& operator=(Step&&) = default;

    /// Reads the step text under "next" of `object`: a missing key fails (keyNotFound), a value
    /// that is not a text or no URL fails, and a URL of another scheme fails with
    /// `InternalError::noStep`.
    static std::expected<Step, ErrorPtr> decode(const platform::Json& object);
    /// Reads a step text as `decode` reads the one under "next": no URL fails (dataCorrupted), a
    /// URL of another scheme with `InternalError::noStep`.
    static std::expected<Step, ErrorPtr> fromText(std::string text);
    /// Writes the step text under "next" of `object` (null becomes an object); fails with the
    /// encoding error "Step path not an URL" when no text can be written.
    std::expected<void, ErrorPtr> encode(platform::Json& object) const;
};

} // namespace tessaline
