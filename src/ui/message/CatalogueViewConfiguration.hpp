#pragma once

#include "ui/message/ViewConfiguration.hpp"

#include <string>

namespace tessaline {

/// A wording that gives all eight texts, each one an entry of the text catalogue read when it is
/// asked for: a screen names its entries once instead of writing a member per text.
class CatalogueViewConfiguration : public ViewConfiguration {
public:
    /// One of the catalogue's static texts (`Localization::deviceTrustTitle`).
    using Text = const std::string& (*)();

    struct Texts {
        Text title;
        Text body;
        Text primaryButtonTitle;
        Text primaryButtonLoading;
        Text primaryButtonSuccess;
        Text secondaryButtonTitle;
        Text secondaryButtonLoading;
        Text secondaryButtonSuccess;
    };

    explicit CatalogueViewConfiguration(const Texts& texts) : texts_(texts) {}

    std::string title() const final { return texts_.title(); }
    platform::ui::AttributedString body() const final {
        return platform::ui::AttributedString(texts_.body());
    }
    std::string primaryButtonTitle() const final { return texts_.primaryButtonTitle(); }
    std::string primaryButtonLoading() const final { return texts_.primaryButtonLoading(); }
    std::string primaryButtonSuccess() const final { return texts_.primaryButtonSuccess(); }
    std::string secondaryButtonTitle() const final { return texts_.secondaryButtonTitle(); }
    std::string secondaryButtonLoading() const final { return texts_.secondaryButtonLoading(); }
    std::string secondaryButtonSuccess() const final { return texts_.secondaryButtonSuccess(); }

private:
    Texts texts_;
};

} // namespace tessaline
