#pragma once

#include <tessaline/platform/ui/AttributedString.hpp>

#include <string>

namespace tessaline {

/// A screen's wording: its title, body and the primary and secondary buttons' titles with what
/// they show while loading and after success. Every text is empty unless a screen gives it.
class ViewConfiguration {
public:
    virtual ~ViewConfiguration() = default;

    virtual std::string title() const { return ""; }
    virtual platform::ui::AttributedString body() const {
        return platform::ui::AttributedString("");
    }
    virtual std::string primaryButtonTitle() const { return ""; }
    virtual std::string primaryButtonLoading() const { return ""; }
    virtual std::string primaryButtonSuccess() const { return ""; }
    virtual std::string secondaryButtonTitle() const { return ""; }
    virtual std::string secondaryButtonLoading() const { return ""; }
    virtual std::string secondaryButtonSuccess() const { return ""; }
};

} // namespace tessaline
