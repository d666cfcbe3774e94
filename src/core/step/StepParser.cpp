/*
 * Turns a URL of the flow's scheme into a Step and back. Parsing reads the module from the host,
 * the endpoint from the path and the context from the query; writing puts the same three parts
 * back, so a step can travel as text inside another step's context.
 */
#include "core/step/StepParser.hpp"

#include "application/common/error/InternalError.hpp"
#include "core/networking/QueryParameters.hpp"

#include <platform/URLComponents.hpp>

#include <algorithm>

namespace tessaline {

std::expected<Step, ErrorPtr> StepParser::parse(const platform::URL& url,
                                                const StepContext& context) {
    if (url.scheme() != scheme)
        return std::unexpected(InternalError::noStep());

    std::string path = url.path();
    std::string endpoint;
    // A path of slashes alone leaves the endpoint empty; "/card/new" gives "card/new".
    if (std::any_of(path.begin(), path.end(), [](char c) { return c != '/'; }))
        endpoint = path.substr(1);

    StepContext merged = context;
    // Query values win over context entries of the same name.
    for (auto& [name, value] : parseQuery(url))
        merged.insert_or_assign(name, std::move(value));

    auto module = moduleFromString(url.host().value_or("")).value_or(Module::unknown);
    return Step(module, std::move(endpoint), std::move(merged));
}

std::string StepParser::deParse(const Step& step) {
    platform::URLComponents components;
    components.setScheme(std::string(scheme));
    components.setHost(std::string(endpoint(step.module)));
    if (step.endpoint && !step.endpoint->empty())
        components.setPath("/" + *step.endpoint);
    auto url = components.url();
    if (!url)
        return "";
    auto withQuery = appendQueryParams(*url, step.context);
    if (!withQuery)
        return "";
    return withQuery->absoluteString();
}

StepContext StepParser::parseQuery(const platform::URL& url) {
    StepContext query;
    auto items = platform::URLComponents(url).queryItems();
    if (!items)
        return query;
    for (auto& item : *items) {
        // A name without a value is skipped and the first duplicate wins: "a=1&a=2&b" gives only
        // a=1.
        if (item.value)
            query.try_emplace(std::move(item.name), std::move(*item.value));
    }
    return query;
}

} // namespace tessaline
