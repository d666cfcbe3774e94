#include "foundation/step/StepParser.hpp"

#include "foundation/errors/InternalError.hpp"

#include <platform/URLComponents.hpp>

#include <algorithm>
#include <vector>

namespace tessaline {

std::expected<Step, ErrorPtr> StepParser::parse(const platform::URL& url,
                                                const StepContext& context) {
    if (url.scheme() != scheme)
        return std::unexpected(InternalError::noStep());

    std::string path = url.path();
    std::string endpoint;
    if (std::any_of(path.begin(), path.end(), [](char c) { return c != '/'; }))
        endpoint = path.substr(1);

    StepContext merged = context;
    for (auto& [name, value] : parseQuery(url))
        merged.insert_or_assign(name, std::move(value));

    auto module = moduleFromString(url.host().value_or("")).value_or(Module::unknown);
    return Step(module, std::move(endpoint), std::move(merged));
}

std::string StepParser::deParse(const Step& step) {
    platform::URLComponents components;
    components.setScheme(std::string(scheme));
    components.setHost(std::string(endpoint(step.module)));
    if (step.endpoint && !step.endpoint->empty()) {
        // Reading drops one trailing "/" from the path, so an endpoint that ends in one gets
        // another to keep.
        components.setPath("/" + *step.endpoint + (step.endpoint->ends_with('/') ? "/" : ""));
    }
    // The context as query items, as appending them to the bare address would add them; building
    // the text once saves two parses.
    if (!step.context.empty()) {
        std::vector<platform::URLQueryItem> items;
        items.reserve(step.context.size());
        for (const auto& [name, value] : step.context)
            items.push_back({name, value});
        components.setQueryItems(std::move(items));
    }
    auto text = components.string();
    return text ? std::move(*text) : "";
}

StepContext StepParser::parseQuery(const platform::URL& url) {
    StepContext query;
    // Only the query matters here; it is read from the parsed URL rather than parsed again.
    platform::URLComponents components;
    components.setPercentEncodedQuery(url.query());
    auto items = components.queryItems();
    if (!items)
        return query;
    for (auto& item : *items) {
        if (item.value)
            query.try_emplace(std::move(item.name), std::move(*item.value));
    }
    return query;
}

} // namespace tessaline
