#pragma once

#include "foundation/records/CardBrand.hpp"
#include "foundation/records/Installment.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline {

/// Which kind of widget a record is; set by the record itself, never read from JSON.
enum class ZembrioPayWidgetType { card, generic, installment, button };

/// The look of a button widget, coded as its raw text ("GREEN", "CERISE", "ZEMBRIO").
enum class ZembrioPayButtonType { green, cerise, zembrio };

std::string_view toString(ZembrioPayButtonType type);
/// Exact, case-sensitive match of a raw text; none for any other text.
std::optional<ZembrioPayButtonType> zembrioPayButtonTypeFromString(std::string_view text);

/// One entry of the payment view, as the widgets answer sends it. What every kind shares; the
/// four records below add their own field. Immutable once decoded, shared by the view model and
/// the cells (`ZembrioPayWidgetPtr`).
struct ZembrioPayWidget {
    virtual ~ZembrioPayWidget() = default;
    virtual ZembrioPayWidgetType type() const = 0;

    std::string title;
    std::optional<std::string> description;
    std::optional<std::string> actionText;
    /// The flow step a tap starts; none when absent or unreadable.
    std::optional<Step> next;
    /// Position in the payment view, ascending.
    std::int64_t order = 0;
};

using ZembrioPayWidgetPtr = std::shared_ptr<const ZembrioPayWidget>;

/// The accepted card brands. Requires "title", "order" and "brands" (one unknown brand fails it).
struct ZembrioPayCardWidget final : ZembrioPayWidget {
    ZembrioPayWidgetType type() const override { return ZembrioPayWidgetType::card; }
    std::vector<CardBrand> brands;

    static std::expected<ZembrioPayCardWidget, ErrorPtr> decode(const platform::Json& json);
};

/// A generic offer. Requires "title" and "order".
struct ZembrioPayGenericWidget final : ZembrioPayWidget {
    ZembrioPayWidgetType type() const override { return ZembrioPayWidgetType::generic; }

    static std::expected<ZembrioPayGenericWidget, ErrorPtr> decode(const platform::Json& json);
};

/// An installment offer. Requires "title" and "order"; "options" is empty when absent or when
/// any one option does not read.
struct ZembrioPayInstallmentWidget final : ZembrioPayWidget {
    ZembrioPayWidgetType type() const override { return ZembrioPayWidgetType::installment; }
    std::vector<Installment> options;

    static std::expected<ZembrioPayInstallmentWidget, ErrorPtr> decode(const platform::Json& json);
};

/// A pay button. Requires "title" and "order"; its look comes from "type", green unless it holds
/// one of the three raw texts.
struct ZembrioPayButtonWidget final : ZembrioPayWidget {
    ZembrioPayWidgetType type() const override { return ZembrioPayWidgetType::button; }
    ZembrioPayButtonType buttonType = ZembrioPayButtonType::green;

    static std::expected<ZembrioPayButtonWidget, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline
