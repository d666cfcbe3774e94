/*
 * Turns the JSON objects of the payment widgets into typed records, and button looks into raw
 * texts and back. Each decode goes through decodeWidget, which reads the shared fields first and
 * then calls a reader for the kind's own field. That reader returns a null error for success, so a
 * kind chooses whether its own field may fail the widget: card brands can, installment options and
 * button looks cannot.
 */
#include "sdk/payment_view/ZembrioPayWidget.hpp"

namespace tessaline {

namespace json = platform::json;

std::string_view toString(ZembrioPayButtonType type) {
    switch (type) {
    case ZembrioPayButtonType::green:
        return "GREEN";
    case ZembrioPayButtonType::cerise:
        return "CERISE";
    case ZembrioPayButtonType::zembrio:
        return "ZEMBRIO";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

// Inverts toString by comparing against each listed look, so the texts are spelled in one place. A
// new look must join this list as well as the switch, or its text will not be recognised.
std::optional<ZembrioPayButtonType> zembrioPayButtonTypeFromString(std::string_view text) {
    for (auto type :
         {ZembrioPayButtonType::green, ZembrioPayButtonType::cerise, ZembrioPayButtonType::zembrio})
        if (toString(type) == text)
            return type;
    return std::nullopt;
}

namespace {

/// Reads what every kind shares into `widget`, then lets `readOwn` read the kind's own field.
/// Only "title", "order" and what `readOwn` requires can fail the widget; the step is read from
/// the widget's own object, and a step that does not read is no step.
template <class Widget, class ReadOwn>
std::expected<Widget, ErrorPtr> decodeWidget(const platform::Json& object, ReadOwn&& readOwn) {
    json::KeyedReader in(object);
    Widget widget;
    in.read("title", widget.title);
    in.read("order", widget.order);
    // Checked once after both required reads; a widget lacking either field is given up before its
    // optional fields are looked at.
    if (!in.ok())
        return std::unexpected(in.error());
    widget.description = json::lenient<std::string>(object, "description");
    widget.actionText = json::lenient<std::string>(object, "actionText");
    if (auto next = Step::decode(object))
        widget.next = std::move(*next);
    if (auto failure = readOwn(object, widget))
        return std::unexpected(std::move(failure));
    return widget;
}

// Decodes the brands one at a time so that an error can name the element. If the third text is
// unknown, the error path gets "brands" and index 2. Order and duplicates are kept, and an empty
// list passes.
ErrorPtr readBrands(const platform::Json& object, ZembrioPayCardWidget& widget) {
    auto texts = json::require<std::vector<platform::Json>>(object, "brands");
    if (!texts)
        return texts.error();
    for (std::size_t i = 0; i < texts->size(); ++i) {
        auto brand = json::decodeRawText<CardBrand>((*texts)[i], cardBrandFromString);
        if (!brand)
            return json::prefixed(brand.error(),
                                  {json::CodingKey::key("brands"), json::CodingKey::at(i)});
        widget.brands.push_back(*brand);
    }
    return nullptr;
}

} // namespace

std::expected<ZembrioPayCardWidget, ErrorPtr>
ZembrioPayCardWidget::decode(const platform::Json& json) {
    return decodeWidget<ZembrioPayCardWidget>(json, readBrands);
}

std::expected<ZembrioPayGenericWidget, ErrorPtr>
ZembrioPayGenericWidget::decode(const platform::Json& json) {
    // This kind has no field of its own, so its reader reports success at once.
    return decodeWidget<ZembrioPayGenericWidget>(
        json, [](const platform::Json&, ZembrioPayGenericWidget&) { return ErrorPtr(); });
}

std::expected<ZembrioPayInstallmentWidget, ErrorPtr>
ZembrioPayInstallmentWidget::decode(const platform::Json& json) {
    return decodeWidget<ZembrioPayInstallmentWidget>(
        json, [](const platform::Json& object, ZembrioPayInstallmentWidget& widget) {
            // One option that does not read drops them all, never the widget.
            if (auto options = json::require<std::vector<Installment>>(object, "options"))
                widget.options = std::move(*options);
            return ErrorPtr();
        });
}

std::expected<ZembrioPayButtonWidget, ErrorPtr>
ZembrioPayButtonWidget::decode(const platform::Json& json) {
    return decodeWidget<ZembrioPayButtonWidget>(
        json, [](const platform::Json& object, ZembrioPayButtonWidget& widget) {
            // Without a readable "type" the record keeps its default, green. A readable text must
            // match exactly: "CERISE" gives cerise, while "cerise" matches nothing and falls back
            // to green.
            if (auto text = json::lenient<std::string>(object, "type"))
                widget.buttonType =
                    zembrioPayButtonTypeFromString(*text).value_or(ZembrioPayButtonType::green);
            return ErrorPtr();
        });
}

} // namespace tessaline
