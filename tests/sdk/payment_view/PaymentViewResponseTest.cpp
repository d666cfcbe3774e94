/*
 * Checks how PaymentViewResponse reads an answer's four widget lists and merges them into one
 * ordered list. Payloads are built as JSON text by small helpers, decoded by widgetsOf and written
 * back as a line such as "generic:G1 button:B2", so that order, kind and title are compared at
 * once. A table covers single rules and failures, while manyWidgets computes its own expected
 * order for larger inputs. The rules under test are ascending order, ties kept in merge order, and
 * a bad element costing its own list but not the others.
 */
#include <gtest/gtest.h>

#include "sdk/payment_view/PaymentViewResponse.hpp"
#include "sdk/payment_view/WidgetTestSupport.hpp"

#include <tessaline/platform/Json.hpp>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace tessaline;
using platform::Json;
namespace json = platform::json;
using widgettest::caseName;
using widgettest::kindName;

/// "generic:G1 button:B2", the widgets in the answer's order; "fails" when the answer does not
/// read.
std::string widgetsOf(const std::string& payload) {
    // A payload that cannot be read gives "fails", whereas one that reads but has no widgets gives
    // an empty string. The cases depend on telling these two apart.
    auto response = json::decodeFrom<PaymentViewResponse>(payload);
    if (!response)
        return "fails";
    std::string text;
    for (const auto& widget : response->widgets)
        text += (text.empty() ? "" : " ") + kindName(widget->type()) + ":" + widget->title;
    return text;
}

struct AnswerCase {
    std::string name;
    std::string payload;
    std::string expected;

    // GoogleTest finds this through the argument's type and prints the short name in place of the
    // whole payload.
    friend void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }
};

// The title goes in unescaped, so it must hold no quote or backslash. Extra fields must bring
// their own leading comma, as in ',"brands":[]'.
std::string widget(const std::string& title, int order, const std::string& extra = "") {
    return R"({"title":")" + title + R"(","order":)" + std::to_string(order) + extra + "}";
}
std::string cardWidget(const std::string& title, int order, const std::string& brands = "[]") {
    return widget(title, order, R"(,"brands":)" + brands);
}
// Adds the required token, and a comma only if lists follow, so that answer("") is still valid
// JSON.
std::string answer(const std::string& lists) {
    return R"({"checkoutToken":"ck")" + (lists.empty() ? "" : "," + lists) + "}";
}

std::vector<AnswerCase> answerCases() {
    // In the second case the merge gives B2, G1, C2. Sorting puts G1 with order 1 first, and B2
    // stays ahead of C2 at order 2 because buttons are merged before cards. In the bad button case
    // B2 lacks an order, so B1 is lost with it while the generics stay.
    return {
        {"only a checkout token gives no widgets", answer(""), ""},
        {"lower orders come first and equal orders keep the merge order",
         answer(R"("buttons":[)" + widget("B2", 2) + R"(],"generics":[)" + widget("G1", 1) +
                R"(],"cards":[)" + cardWidget("C2", 2) + "]"),
         "generic:G1 button:B2 card:C2"},
        {"equal orders merge buttons generics cards installments whatever the key order",
         answer(R"("installments":[)" + widget("I", 0) + R"(],"cards":[)" + cardWidget("C", 0) +
                R"(],"generics":[)" + widget("G", 0) + R"(],"buttons":[)" + widget("B", 0) + "]"),
         "button:B generic:G card:C installment:I"},
        {"equal orders keep the server's order within a list",
         answer(R"("generics":[)" + widget("G3", 5) + "," + widget("G1", 5) + "," +
                widget("G2", 5) + "]"),
         "generic:G3 generic:G1 generic:G2"},
        {"negative orders come before zero",
         answer(R"("buttons":[)" + widget("B0", 0) + R"(],"cards":[)" + cardWidget("C-3", -3) +
                R"(],"installments":[)" + widget("I-1", -1) + "]"),
         "card:C-3 installment:I-1 button:B0"},
        {"one bad button empties the buttons and keeps the generics",
         answer(R"("buttons":[)" + widget("B1", 1) + R"(,{"title":"B2"}],"generics":[)" +
                widget("G1", 1) + "]"),
         "generic:G1"},
        {"one unknown brand empties the cards and keeps the others",
         answer(R"("cards":[)" + cardWidget("C1", 1, R"(["VISA"])") + "," +
                cardWidget("C2", 2, R"(["VISA","NOPE"])") + R"(],"installments":[)" +
                widget("I3", 3) + "]"),
         "installment:I3"},
        {"a widget's own lenient fields never empty its list",
         answer(R"("installments":[)" + widget("I1", 1, R"(,"options":[{"id":1}])") +
                R"(],"buttons":[)" + widget("B2", 2, R"(,"type":"pink","next":"ftp://x")") + "]"),
         "installment:I1 button:B2"},
        {"null lists add nothing",
         answer(R"("buttons":null,"generics":null,"cards":[)" + cardWidget("C", 1) + "]"),
         "card:C"},
        {"lists of another kind add nothing",
         answer(R"("buttons":{"0":)" + widget("B", 1) +
                R"(},"generics":"G","cards":1,)"
                R"("installments":[)" +
                widget("I", 1) + "]"),
         "installment:I"},
        {"an element that is not an object empties its list",
         answer(R"("generics":[)" + widget("G", 1) + R"(,null],"buttons":[)" + widget("B", 1) +
                "]"),
         "button:B"},
        {"empty lists give no widgets",
         answer(R"("buttons":[],"generics":[],"cards":[],"installments":[])"), ""},
        {"an answer without a checkout token fails", R"({"buttons":[)" + widget("B", 1) + "]}",
         "fails"},
        {"a null checkout token fails", R"({"checkoutToken":null})", "fails"},
        {"an answer that is not an object fails", R"([{"checkoutToken":"ck"}])", "fails"},
    };
}

class PaymentViewResponseWidgets : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(PaymentViewResponseWidgets, AreMergedAndSorted) {
    EXPECT_EQ(widgetsOf(GetParam().payload), GetParam().expected);
}

// caseName turns each case into its test name, so the names in the table should stay distinct.
INSTANTIATE_TEST_SUITE_P(PaymentViewResponseTest, PaymentViewResponseWidgets,
                         ::testing::ValuesIn(answerCases()), caseName<AnswerCase>);

TEST(PaymentViewResponseTest, OnlyACheckoutTokenLeavesEveryOtherFieldAtItsDefault) {
    auto response = json::decodeFrom<PaymentViewResponse>(R"({"checkoutToken":"ck"})");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->checkoutToken, "ck");
    EXPECT_EQ(response->authToken, std::nullopt);
    EXPECT_EQ(response->deviceTrusted, false);
    EXPECT_EQ(response->userId, std::nullopt);
    EXPECT_EQ(response->eventType, std::nullopt);
    EXPECT_TRUE(response->widgets.empty());

    // The flag arrives as the text "true", not a JSON boolean. It must read as false without
    // failing the answer or disturbing the fields around it.
    auto textFlag = json::decodeFrom<PaymentViewResponse>(
        R"({"checkoutToken":"ck","deviceTrusted":"true","authToken":"a","userId":"u","eventType":"e"})");
    ASSERT_TRUE(textFlag);
    EXPECT_EQ(textFlag->deviceTrusted, false);
    EXPECT_EQ(textFlag->authToken, "a");
    EXPECT_EQ(textFlag->userId, "u");
    EXPECT_EQ(textFlag->eventType, "e");
}

/// Many widgets over the four lists; `orderOf(list, i)` gives each one's order. Answers the
/// payload and the widgets as `widgetsOf` writes them, expected in a stable order.
struct ManyWidgets {
    std::string payload;
    std::string expected;
};

// Builds the payload and the expected text side by side. The order function is called twice per
// widget, so it must give the same result for the same arguments. At least one widget per list is
// needed, because the first merged entry is read below.
template <class OrderOf> ManyWidgets manyWidgets(int perList, OrderOf orderOf) {
    const char* keys[] = {"buttons", "generics", "cards", "installments"};
    const char* kinds[] = {"button", "generic", "card", "installment"};
    Json payload = {{"checkoutToken", "ck"}};
    struct Entry {
        std::string text;
        int order;
    };
    // Filled list by list in the order buttons, generics, cards, installments, which is the merge
    // order the response must keep for ties.
    std::vector<Entry> merged;
    for (int list = 0; list < 4; ++list) {
        Json widgets = Json::array();
        for (int i = 0; i < perList; ++i) {
            // The letter follows the list, so list 2 and i 3 give "C3".
            const std::string title = std::string(1, "BGCI"[list]) + std::to_string(i);
            Json widget = {{"title", title}, {"order", orderOf(list, i)}};
            // List 2 holds the cards, which get an empty brands array as in cardWidget.
            if (list == 2)
                widget["brands"] = Json::array();
            widgets.push_back(std::move(widget));
            merged.push_back({std::string(kinds[list]) + ":" + title, orderOf(list, i)});
        }
        payload[keys[list]] = std::move(widgets);
    }
    // Orders can be negative, so the range is taken from the entries and does not start at zero.
    int lowest = merged.front().order, highest = lowest;
    for (const auto& entry : merged) {
        lowest = std::min(lowest, entry.order);
        highest = std::max(highest, entry.order);
    }
    // One pass per order value, each in merge order, gives a stable result without calling a sort,
    // so the expectation does not lean on the kind of code it checks.
    std::string expected;
    for (int order = lowest; order <= highest; ++order)
        for (const auto& entry : merged)
            if (entry.order == order)
                expected += (expected.empty() ? "" : " ") + entry.text;
    return {json::dump(payload), expected};
}

TEST(PaymentViewResponseTest, ManyWidgetsOfEqualOrderKeepTheMergeOrder) {
    // With every order equal to 7, the result must be the plain merge of 32 widgets.
    auto same = manyWidgets(8, [](int, int) { return 7; });
    EXPECT_EQ(widgetsOf(same.payload), same.expected);

    // Spreads the orders -1, 0 and 1 over all lists. For list 0, i = 0, 1, 2 gives -1, 1, 0, and
    // for list 1 it gives 0, -1, 1. The expected text therefore begins with B0, B3, B6, B9 and
    // then G1, so ties within a list and across lists are both tested.
    auto mixed = manyWidgets(12, [](int list, int i) { return (i * 5 + list) % 3 - 1; });
    EXPECT_EQ(widgetsOf(mixed.payload), mixed.expected);
}

} // namespace
