/*
 * Decodes payment widgets from JSON texts and compares each result with one line of text. A table
 * row names a decoder, its input and the expected line; the parameterised test runs the decoder,
 * which hands a decoded widget to the describing function or answers "fails". The rows show which
 * fields are required, which fall back quietly and which make the whole record fail. A separate
 * test checks the conversion between button looks and their raw texts.
 */
#include <gtest/gtest.h>

#include "sdk/payment_view/WidgetTestSupport.hpp"
#include "sdk/payment_view/ZembrioPayWidget.hpp"

#include <tessaline/platform/Json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace tessaline;
namespace json = platform::json;
using widgettest::caseName;
using widgettest::kindName;

/// One line with every field a widget holds, so that a row of the table states all of them.
std::string describe(const ZembrioPayWidget& widget) {
    // Kind, title and order are written for each widget; the order may be negative, as in "order
    // -1".
    std::string text =
        kindName(widget.type()) + " \"" + widget.title + "\" order " + std::to_string(widget.order);
    // An absent value writes nothing at all, while an empty one would write description "". The
    // two can therefore be told apart in a row.
    if (widget.description)
        text += " description \"" + *widget.description + "\"";
    if (widget.actionText)
        text += " action \"" + *widget.actionText + "\"";
    if (widget.next) {
        text += " next " + std::string(toString(widget.next->module)) + "/" +
                widget.next->endpoint.value_or("");
        for (const auto& [name, value] : widget.next->context)
            text += " " + name + "=" + value;
    }
    // The casts pick out the fields that only one kind has. The brackets are written for an empty
    // list too, so "brands []" shows a card that was decoded without brands, as opposed to
    // "fails".
    if (auto card = dynamic_cast<const ZembrioPayCardWidget*>(&widget)) {
        text += " brands [";
        // The space goes before each brand but the first, so VISA and ELO become [VISA ELO].
        for (std::size_t i = 0; i < card->brands.size(); ++i)
            text += (i ? " " : "") + std::string(toString(card->brands[i]));
        text += "]";
    }
    if (auto installment = dynamic_cast<const ZembrioPayInstallmentWidget*>(&widget)) {
        text += " options [";
        // Each option appears by its text, so the two options defined below become [3x 6x].
        for (std::size_t i = 0; i < installment->options.size(); ++i)
            text += (i ? " " : "") + installment->options[i].text;
        text += "]";
    }
    // The look has no absent state, so a button's line ends with one even when the JSON names
    // none.
    if (auto button = dynamic_cast<const ZembrioPayButtonWidget*>(&widget))
        text += " look " + std::string(toString(button->buttonType));
    return text;
}

// The widget type is fixed by the template argument and not looked up in the JSON, so each row has
// to choose its decoder. A record that cannot be decoded turns into the word "fails", which keeps
// both outcomes comparable as plain strings.
template <class Widget> std::string decodeAs(const std::string& text) {
    auto widget = json::decodeFrom<Widget>(text);
    return widget ? describe(*widget) : "fails";
}

struct WidgetCase {
    // Also the source of the test's name, so it must stay unique after its spaces and punctuation
    // have become underscores.
    std::string name;
    // A plain function pointer, so that rows for different widget types fit in one table.
    std::string (*decode)(const std::string&);
    std::string json;
    /// The decoded widget as `describe` writes it, or "fails".
    std::string expected;

    // GoogleTest finds this by argument lookup and prints the row's name in its messages instead
    // of the bytes of the struct.
    friend void PrintTo(const WidgetCase& c, std::ostream* out) { *out << c.name; }
};

// Short names for the table. They are constants, so they are ready when the table is built during
// the start of the program.
constexpr auto button = &decodeAs<ZembrioPayButtonWidget>;
constexpr auto card = &decodeAs<ZembrioPayCardWidget>;
constexpr auto generic = &decodeAs<ZembrioPayGenericWidget>;
constexpr auto installment = &decodeAs<ZembrioPayInstallmentWidget>;

// A complete option. The table also places it next to an incomplete one, to show that a valid
// option is dropped along with its neighbour.
constexpr const char* kOption3 =
    R"({"id":3,"text":"3x","numberOfInstallments":3,"selected":false})";
constexpr const char* kOption6 = R"({"id":6,"text":"6x","numberOfInstallments":6,"selected":true})";

// Builds the rows, grouped by the field they test. Brands are strict and options are lenient:
// ["VISA","DISCOVER"] makes the whole card fail, while a list with one bad option leaves the
// installment widget in place with "options []". The same holds when the list is missing: no
// brands key fails the card, no options key gives an empty list. A new row needs the decoder that
// fits its JSON.
std::vector<WidgetCase> widgetCases() {
    // Joined here from the two constants, giving a list whose order must come back as [3x 6x].
    const std::string options = std::string("[") + kOption3 + "," + kOption6 + "]";
    // Adjacent string literals are joined by the compiler, so a long JSON text can span several
    // lines without gaining line breaks. In the step rows a wrong scheme, a wrong kind or an
    // unreadable address removes the step, yet an unknown module keeps it as "next unknown/". In
    // the look rows anything but an exact known text ends as GREEN, so "cerise" does not give
    // CERISE.
    return {
        // Every field read.
        {"a button with every field", button,
         R"({"title":"Pagar","description":"d","actionText":"Ir","order":4,"type":"CERISE",)"
         R"("next":"zembriopague://main/start?mode=widget"})",
         R"(button "Pagar" order 4 description "d" action "Ir" next main/start mode=widget look CERISE)"},
        {"a card widget with every field", card,
         R"({"title":"Cartoes","description":"d","actionText":"a","order":-1,)"
         R"("brands":["VISA","ELO","MASTERCARD","HIPERCARD","AMEX","DINERS"],"next":"zembriopague://card"})",
         R"(card "Cartoes" order -1 description "d" action "a" next card/ brands [VISA ELO MASTERCARD HIPERCARD AMEX DINERS])"},
        {"a generic widget with every field", generic,
         R"({"title":"Oferta","description":"d","actionText":"Ver","order":0,"next":"zembriopague://main"})",
         R"(generic "Oferta" order 0 description "d" action "Ver" next main/)"},
        {"an installment widget with every field", installment,
         R"({"title":"Parcelas","order":2,"options":)" + options + "}",
         R"(installment "Parcelas" order 2 options [3x 6x])"},

        // Required fields.
        {"a button with only title and order is green without extras", button,
         R"({"title":"Pagar","order":1})", R"(button "Pagar" order 1 look GREEN)"},
        {"a generic widget without a title fails", generic, R"({"order":1})", "fails"},
        {"a generic widget with a null title fails", generic, R"({"title":null,"order":1})",
         "fails"},
        {"a generic widget with a number as title fails", generic, R"({"title":1,"order":1})",
         "fails"},
        {"a generic widget without an order fails", generic, R"({"title":"t"})", "fails"},
        {"a generic widget whose order is a text fails", generic, R"({"title":"t","order":"1"})",
         "fails"},
        {"a generic widget whose order has a fraction fails", generic,
         R"({"title":"t","order":1.5})", "fails"},
        {"an installment widget without a title fails", installment, R"({"order":1})", "fails"},
        {"a button without an order fails", button, R"({"title":"t"})", "fails"},
        {"a widget that is not an object fails", generic, R"(["title","order"])", "fails"},

        // Lenient shared fields.
        {"description and action text of another kind are none", generic,
         R"({"title":"t","order":1,"description":5,"actionText":{"a":1}})",
         R"(generic "t" order 1)"},
        {"null description and action text are none", card,
         R"({"title":"t","order":1,"description":null,"actionText":null,"brands":[]})",
         R"(card "t" order 1 brands [])"},

        // The step.
        {"a step in another scheme is no step", generic,
         R"({"title":"t","order":1,"next":"https://example.com/main"})", R"(generic "t" order 1)"},
        {"a step that is not a text is no step", button,
         R"({"title":"t","order":1,"next":{"module":"main"}})", R"(button "t" order 1 look GREEN)"},
        {"a step that is no address is no step", installment,
         R"({"title":"t","order":1,"next":"not a url"})", R"(installment "t" order 1 options [])"},
        {"a null step is no step", card, R"({"title":"t","order":1,"next":null,"brands":[]})",
         R"(card "t" order 1 brands [])"},
        {"a step with an unknown module is kept as unknown", generic,
         R"({"title":"t","order":1,"next":"zembriopague://nowhere"})",
         R"(generic "t" order 1 next unknown/)"},

        // Card brands.
        {"a card widget with no brands has an empty list", card,
         R"({"title":"t","order":1,"brands":[]})", R"(card "t" order 1 brands [])"},
        {"a card widget without brands fails", card, R"({"title":"t","order":1})", "fails"},
        {"a card widget with null brands fails", card, R"({"title":"t","order":1,"brands":null})",
         "fails"},
        {"a card widget whose brands are not a list fails", card,
         R"({"title":"t","order":1,"brands":"VISA"})", "fails"},
        {"a card widget with one unknown brand fails", card,
         R"({"title":"t","order":1,"brands":["VISA","DISCOVER"]})", "fails"},
        {"a card widget with a brand in lower case fails", card,
         R"({"title":"t","order":1,"brands":["visa"]})", "fails"},
        {"a card widget with a brand that is not a text fails", card,
         R"({"title":"t","order":1,"brands":["VISA",1]})", "fails"},
        {"a card widget keeps the brands in the server's order", card,
         R"({"title":"t","order":1,"brands":["DINERS","VISA","DINERS"]})",
         R"(card "t" order 1 brands [DINERS VISA DINERS])"},

        // Installment options.
        {"an installment widget without options has none", installment,
         R"({"title":"t","order":1})", R"(installment "t" order 1 options [])"},
        {"an installment widget whose options are not a list has none", installment,
         R"({"title":"t","order":1,"options":)" + std::string(kOption3) + "}",
         R"(installment "t" order 1 options [])"},
        {"one option without selected drops every option", installment,
         R"({"title":"t","order":1,"options":[)" + std::string(kOption3) +
             R"(,{"id":1,"text":"1x","numberOfInstallments":1}]})",
         R"(installment "t" order 1 options [])"},
        {"one option of another kind drops every option", installment,
         R"({"title":"t","order":1,"options":[)" + std::string(kOption6) + R"(,"12x"]})",
         R"(installment "t" order 1 options [])"},

        // The button's look.
        {"a button whose look is CERISE in lower case is green", button,
         R"({"title":"t","order":1,"type":"cerise"})", R"(button "t" order 1 look GREEN)"},
        {"a button whose look is ZEMBRIO", button, R"({"title":"t","order":1,"type":"ZEMBRIO"})",
         R"(button "t" order 1 look ZEMBRIO)"},
        {"a button whose look is GREEN", button, R"({"title":"t","order":1,"type":"GREEN"})",
         R"(button "t" order 1 look GREEN)"},
        {"a button whose look is an unknown text is green", button,
         R"({"title":"t","order":1,"type":"BLUE"})", R"(button "t" order 1 look GREEN)"},
        {"a button whose look is not a text is green", button,
         R"({"title":"t","order":1,"type":2})", R"(button "t" order 1 look GREEN)"},
        {"a widget kind under type is never read", generic,
         R"({"title":"t","order":1,"type":"button"})", R"(generic "t" order 1)"},
    };
}

// Takes one table row per test, so a failing row does not stop the others.
class WidgetDecoding : public ::testing::TestWithParam<WidgetCase> {};

TEST_P(WidgetDecoding, ReadsTheRecordOrFailsIt) {
    // Both sides are strings, so a mismatch shows the decoded widget next to the expected one.
    EXPECT_EQ(GetParam().decode(GetParam().json), GetParam().expected);
}

// The last argument names each test after its row: "a null step is no step" becomes
// a_null_step_is_no_step.
INSTANTIATE_TEST_SUITE_P(ZembrioPayWidgetTest, WidgetDecoding, ::testing::ValuesIn(widgetCases()),
                         caseName<WidgetCase>);

TEST(ZembrioPayWidgetTest, ButtonLooksMatchTheirRawTextsExactly) {
    // There and back again: each look must survive being written as text and read.
    for (auto type :
         {ZembrioPayButtonType::green, ZembrioPayButtonType::cerise, ZembrioPayButtonType::zembrio})
        EXPECT_EQ(zembrioPayButtonTypeFromString(toString(type)), type) << toString(type);
    // Pins one text literally, because the round trip above would also pass if both functions
    // agreed on some other spelling.
    EXPECT_EQ(toString(ZembrioPayButtonType::cerise), "CERISE");
    // Neither case nor surrounding spaces are forgiven. The conversion itself answers nothing for
    // such texts; the fallback to green appears only when a whole button is decoded, as the table
    // shows.
    for (const char* text : {"Green", "zembrio", " CERISE", ""})
        EXPECT_EQ(zembrioPayButtonTypeFromString(text), std::nullopt) << text;
}

} // namespace
