#pragma once

#include "foundation/step/Step.hpp"

#include <tessaline/platform/URL.hpp>

#include <expected>
#include <string>

namespace tessaline {

/// Steps as text: zembriopague://<module>[/<endpoint>][?<context as query items>].
class StepParser {
public:
    static constexpr std::string_view scheme = "zembriopague";

    /// The step named by `url`, its query entries written over `context`. Fails only with
    /// `InternalError::noStep`, for an absent or different scheme; an unknown host is module
    /// `unknown` and a missing path the endpoint "".
    static std::expected<Step, ErrorPtr> parse(const platform::URL& url,
                                               const StepContext& context = {});
    /// The step's text, a valid URL.
    static std::string deParse(const Step& step);

private:
    /// Items without "=" are skipped; for a repeated name the first value wins.
    static StepContext parseQuery(const platform::URL& url);
};

} // namespace tessaline
