/*
 * Checks both directions of the step context conversion: asStepContext writes a value as a text
 * entry under a key, and fromStepContext reads it back or gives none. Literal texts go through a
 * small helper that wraps them in a one-entry context, so refusals can be listed as plain strings.
 * Records and arrays are written first, then read back and compared by field. The last test adds
 * StepParser to the path, so the values must also survive being written as a URL and parsed again.
 */
#include <gtest/gtest.h>

#include "foundation/helpers/DictionaryMerge.hpp"
#include "foundation/records/Card.hpp"
#include "foundation/records/PaymentInfo.hpp"
#include "foundation/step/StepContextualizable.hpp"
#include "foundation/step/StepParser.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace tessaline;

// The key is present in the context built here, so a none result means that the text itself was
// refused, not that the lookup missed.
template <class T> std::optional<T> read(const char* text) {
    return fromStepContext<T>(StepContext{{"k", text}}, "k");
}

// One id feeds the identifier, the number and the text, so installment(3) reads "3x de R$ 10,00"
// and a mix-up between two installments shows in several fields at once.
Installment installment(std::int64_t id, bool selected = false) {
    return Installment{id, std::to_string(id) + "x de R$ 10,00", id, selected};
}

// EXPECT rather than ASSERT lets one run report every field that differs.
void expectSame(const Installment& a, const Installment& b) {
    EXPECT_EQ(a.identifier, b.identifier);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.selected, b.selected);
}

TEST(StepContextualizableTest, BoolIsExactlyTrueOrFalse) {
    EXPECT_EQ(read<bool>("true"), true);
    EXPECT_EQ(read<bool>("false"), false);
    // Comparing with nullopt, not just testing for a falsy value, tells a refused text from a text
    // that was read as false.
    for (const char* text : {"TRUE", "True", "False", "1", "0", "", " true", "yes"})
        EXPECT_EQ(read<bool>(text), std::nullopt) << text;
    EXPECT_EQ(asStepContext(true, "k"), (StepContext{{"k", "true"}}));
    EXPECT_EQ(asStepContext(false, "k"), (StepContext{{"k", "false"}}));
}

TEST(StepContextualizableTest, IntegersAreDecimalWithAnOptionalSign) {
    using Int = std::int64_t;
    EXPECT_EQ(read<Int>("42"), 42);
    EXPECT_EQ(read<Int>("-7"), -7);
    EXPECT_EQ(read<Int>("+7"), 7);
    EXPECT_EQ(read<Int>("007"), 7);
    EXPECT_EQ(read<Int>("9223372036854775807"), std::numeric_limits<Int>::max());
    EXPECT_EQ(read<Int>("-9223372036854775808"), std::numeric_limits<Int>::min());
    // The whole text must be a number: blanks, a second sign, a hex prefix or an exponent refuse
    // it. The last three are out of range, two of them by just one, and must give none rather than
    // a clamped or wrapped value.
    for (const char* text :
         {"4.2", " 42", "42 ", "", "+", "-", "+-1", "--1", "0x10", "1e3", "9223372036854775808",
          "-9223372036854775809", "99999999999999999999999"})
        EXPECT_EQ(read<Int>(text), std::nullopt) << text;

    // A narrower integer refuses what it cannot hold.
    EXPECT_EQ(read<int>("2147483647"), 2147483647);
    // 2147483648 is one above the largest 32-bit int. It would fit in 64 bits, so the range has to
    // be checked against the requested type.
    EXPECT_EQ(read<int>("2147483648"), std::nullopt);

    // The minimum is included because its magnitude, 9223372036854775808, has no positive 64-bit
    // counterpart: a writer that negated the value first would overflow.
    for (Int value : {Int{0}, Int{-7}, std::numeric_limits<Int>::min()})
        EXPECT_EQ(fromStepContext<Int>(asStepContext(value, "n"), "n"), value);
}

TEST(StepContextualizableTest, DoublesAndURLs) {
    EXPECT_EQ(read<double>("2.5"), 2.5);
    EXPECT_EQ(read<double>("-1e3"), -1000.0);
    EXPECT_EQ(read<double>("+.5"), 0.5);
    // Hexadecimal floats are accepted here, although the integer reader refuses "0x10": 0x1p3 is 1
    // times 2 to the power 3, which is 8.
    EXPECT_EQ(read<double>("0x1p3"), 8.0);
    EXPECT_TRUE(std::isinf(*read<double>("inf")));
    for (const char* text : {"", " 1", "1 ", "1,5", "abc", "1.2.3", "--1"})
        EXPECT_EQ(read<double>(text), std::nullopt) << text;
    // Equality is exact on purpose: the written text must carry enough digits for the same double
    // to come back, even for 0.1, which has no exact binary form.
    for (double value : {0.1, -2.5e-300, 1e300, 3.0})
        EXPECT_EQ(fromStepContext<double>(asStepContext(value, "d"), "d"), value);

    auto url = read<platform::URL>("https://pay.example/help?a=1");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host(), "pay.example");
    EXPECT_EQ(read<platform::URL>("not a url"), std::nullopt);
    EXPECT_EQ(read<platform::URL>(""), std::nullopt);
}

TEST(StepContextualizableTest, AbsentKeyIsNoneForEveryKind) {
    // The unrelated entry holds a valid bool, so a lookup that ignored the key would return true
    // instead of none.
    const StepContext context{{"other", "true"}};
    EXPECT_EQ(fromStepContext<std::string>(context, "k"), std::nullopt);
    EXPECT_EQ(fromStepContext<bool>(context, "k"), std::nullopt);
    EXPECT_EQ(fromStepContext<std::int64_t>(context, "k"), std::nullopt);
    EXPECT_EQ(fromStepContext<double>(context, "k"), std::nullopt);
    EXPECT_EQ(fromStepContext<platform::URL>(context, "k"), std::nullopt);
    EXPECT_FALSE(fromStepContext<Installment>(context, "k"));
    EXPECT_FALSE(fromStepContext<std::vector<Installment>>(context, "k"));

    // An empty text is a real value for a string, unlike an absent key. The same text gives none
    // for bool, integers, doubles and URLs.
    EXPECT_EQ(read<std::string>(""), "");
    EXPECT_EQ(asStepContext(std::string("a b"), "k"), (StepContext{{"k", "a b"}}));
}

TEST(StepContextualizableTest, RecordsTravelAsTheirJsonText) {
    const StepContext context = asStepContext(installment(3, true), "installment");
    // The JSON is compared as text, so member order and the lack of spaces count: reordering what
    // the record writes fails here even if reading still works.
    EXPECT_EQ(
        context,
        (StepContext{
            {"installment",
             R"({"id":3,"text":"3x de R$ 10,00","selected":true,"numberOfInstallments":3})"}}));
    auto back = fromStepContext<Installment>(context, "installment");
    ASSERT_TRUE(back);
    expectSame(*back, installment(3, true));

    PaymentInfo info{{PaymentMethod::create("card-1", 1990)}, installment(2), 1990};
    auto infoBack = fromStepContext<PaymentInfo>(asStepContext(info, "paymentInfo"), "paymentInfo");
    ASSERT_TRUE(infoBack);
    // The size is asserted before the first element is used, since indexing an empty vector is
    // undefined.
    ASSERT_EQ(infoBack->paymentList.size(), 1u);
    EXPECT_EQ(infoBack->paymentList[0]->identifier(), "card-1");
    EXPECT_EQ(infoBack->paymentList[0]->amount(), 1990);
    expectSame(infoBack->installment, installment(2));
    EXPECT_EQ(infoBack->revenue, 1990);

    // A step is a record like the others: its "next" object.
    const StepContext stepContext = asStepContext(Step(Module::card, "list"), "s");
    // The step becomes one URL string inside a JSON object, which is in turn a single context
    // value.
    EXPECT_EQ(stepContext, (StepContext{{"s", R"({"next":"zembriopague://card/list"})"}}));
    auto step = fromStepContext<Step>(stepContext, "s");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->module, Module::card);
    // Well-formed JSON holding a valid URL is still refused, because the scheme is not the one
    // steps use. The caller sees only none, not the reason.
    EXPECT_FALSE(read<Step>(R"({"next":"https://pay.example"})"));

    Card card{"c1", "Ana", 3, 2027, "1234", CardBrand::elo, "CREDIT", false, true};
    auto cardBack = fromStepContext<Card>(asStepContext(card, "card"), "card");
    ASSERT_TRUE(cardBack);
    EXPECT_EQ(cardBack->identifier, "c1");
    EXPECT_EQ(cardBack->brand, CardBrand::elo);
    EXPECT_FALSE(cardBack->selected); // a display flag, never written
}

TEST(StepContextualizableTest, ArraysKeepTheirOrder) {
    // The ids 1, 2 and 12 would come back as 1, 12, 2 if sorted as text, and only the middle one
    // is selected, so a flag that moved to a neighbour shows too.
    const std::vector<Installment> list{installment(1), installment(2, true), installment(12)};
    auto back = fromStepContext<std::vector<Installment>>(asStepContext(list, "installments"),
                                                          "installments");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 3u);
    for (std::size_t i = 0; i < list.size(); ++i)
        expectSame((*back)[i], list[i]);

    // An empty list is written as "[]" and read back as an empty list, which stays distinct from
    // the none of an absent key.
    EXPECT_EQ(asStepContext(std::vector<Installment>{}, "k"), (StepContext{{"k", "[]"}}));
    auto empty = read<std::vector<Installment>>("[]");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    // The two objects name their members in opposite order, which must not matter when reading.
    auto methods = read<std::vector<PaymentMethodPtr>>(
        R"([{"userPaymentMethodId":"a","amount":1},{"amount":2,"userPaymentMethodId":"b"}])");
    ASSERT_TRUE(methods);
    ASSERT_EQ(methods->size(), 2u);
    EXPECT_EQ((*methods)[1]->identifier(), "b");
}

TEST(StepContextualizableTest, MalformedJsonReadsAsNone) {
    // Some of these are valid JSON of the wrong shape: an array, a null, an object with members
    // missing, and an id given as a string, which is not converted to a number.
    for (const char* text : {"", "not json", "{", "[]", "null", R"({"id":1})",
                             R"({"id":"1","text":"t","numberOfInstallments":1,"selected":true})"})
        EXPECT_FALSE(read<Installment>(text)) << text;
    // One unreadable element refuses the whole array; it is not skipped to leave a shorter list.
    for (const char* text : {"{}", R"([{"id":1}])", "[1,2]"})
        EXPECT_FALSE(read<std::vector<Installment>>(text)) << text;
    EXPECT_FALSE(read<PaymentInfo>(R"({"paymentList":[]})"));
}

// A type with a text form of its own, as the flow modes have.
enum class Mode { signIn, signUp };
// Its two members let the free functions of the same names handle this type, with a bare word as
// the text instead of JSON.
struct ModeValue {
    Mode mode;
    StepContext asStepContext(const std::string& key) const {
        return {{key, mode == Mode::signIn ? "signIn" : "signUp"}};
    }
    static std::optional<ModeValue> fromStepContext(const StepContext& context,
                                                    const std::string& key) {
        // An absent key and an unrecognised word both end as none, and the words are matched
        // exactly, case included.
        auto it = context.find(key);
        if (it == context.end())
            return std::nullopt;
        if (it->second == "signIn")
            return ModeValue{Mode::signIn};
        if (it->second == "signUp")
            return ModeValue{Mode::signUp};
        return std::nullopt;
    }
};

TEST(StepContextualizableTest, ValuesSurviveTheStepText) {
    // Each call yields a one-entry context and + merges them. The keys are distinct, so no entry
    // replaces another.
    const StepContext context = asStepContext(ModeValue{Mode::signUp}, "mode") +
                                asStepContext(true, "clearTop") +
                                asStepContext(installment(6), "installment") +
                                asStepContext(std::string("Ana & Bia = 100% #1"), "name");
    // The name contains &, =, % and #, which would split or cut the query if they were written
    // unescaped.
    const auto text = StepParser::deParse(Step(Module::finalize, "", context));
    auto step = StepParser::parse(*platform::URL::parse(text));
    ASSERT_TRUE(step);

    EXPECT_EQ(fromStepContext<ModeValue>(step->context, "mode")->mode, Mode::signUp);
    EXPECT_EQ(fromStepContext<bool>(step->context, "clearTop"), true);
    EXPECT_EQ(fromStepContext<std::string>(step->context, "name"), "Ana & Bia = 100% #1");
    auto back = fromStepContext<Installment>(step->context, "installment");
    ASSERT_TRUE(back);
    expectSame(*back, installment(6));
}

} // namespace
