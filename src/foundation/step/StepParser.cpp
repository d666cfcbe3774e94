#include "foundation/step/StepParser.hpp"

#include "foundation/errors/InternalError.hpp"

#include <algorithm>

namespace tessaline {

std::expected<Step, ErrorPtr> StepParser::parse(const platform::URL& url,
                                                const StepContext& context) {
    if (url.schemeView() != scheme)
        return std::unexpected(InternalError::noStep());

    // The path as the URL reads it, in place: the endpoint is the path without its leading "/".
    std::string endpoint = url.path();
    if (std::all_of(endpoint.begin(), endpoint.end(), [](char c) { return c == '/'; }))
        endpoint.clear();
    else
        endpoint.erase(0, 1);

    StepContext merged = parseQuery(url);
    if (!context.empty()) {
        StepContext query = std::move(merged);
        merged = context;
        for (auto& [name, value] : query)
            merged.insert_or_assign(name, std::move(value));
    }

    std::optional<Module> module;
    const auto plainHost = [](std::string_view host) {
        return std::none_of(host.begin(), host.end(), [](char c) { return c == '%' || c == '['; });
    };
    if (auto host = url.hostText(); !host || plainHost(*host))
        module = moduleFromString(host.value_or(""));
    else
        module = moduleFromString(url.host().value_or(""));
    return Step(module.value_or(Module::unknown), std::move(endpoint), std::move(merged));
}

std::string StepParser::deParse(const Step& step) {
    // Valid by construction: a fixed scheme, a module name as host, a path that starts with "/"
    // and holds only path characters, and query items escaped for a query; so it is not parsed
    // again.
    const std::string_view host = tessaline::endpoint(step.module);
    const bool hasPath = step.endpoint && !step.endpoint->empty();
    std::size_t size = scheme.size() + 3 + host.size() + (hasPath ? step.endpoint->size() + 2 : 0);
    for (const auto& [name, value] : step.context)
        size += name.size() + value.size() + 2;

    std::string text;
    text.reserve(size);
    text += scheme;
    text += "://";
    platform::appendPercentEncoded(text, host, platform::CharacterSet::urlHostAllowed());
    if (hasPath) {
        text += '/';
        platform::appendPercentEncoded(text, *step.endpoint,
                                       platform::CharacterSet::urlPathAllowed());
        // Reading drops one trailing "/" from the path, so an endpoint that ends in one gets
        // another to keep.
        if (step.endpoint->ends_with('/'))
            text += '/';
    }
    const auto& allowed = platform::CharacterSet::urlQueryItemAllowed();
    char separator = '?';
    for (const auto& [name, value] : step.context) {
        text += separator;
        separator = '&';
        platform::appendPercentEncoded(text, name, allowed);
        text += '=';
        platform::appendPercentEncoded(text, value, allowed);
    }
    return text;
}

StepContext StepParser::parseQuery(const platform::URL& url) {
    StepContext query;
    auto raw = url.percentEncodedQuery();
    if (!raw || raw->empty())
        return query;
    std::string_view rest = *raw;
    while (true) {
        const auto end = std::min(rest.find('&'), rest.size());
        const std::string_view item = rest.substr(0, end);
        if (auto equals = item.find('='); equals != std::string_view::npos)
            query.try_emplace(platform::percentDecodedOrRaw(item.substr(0, equals)),
                              platform::percentDecodedOrRaw(item.substr(equals + 1)));
        if (end == rest.size())
            break;
        rest.remove_prefix(end + 1);
    }
    return query;
}

} // namespace tessaline
