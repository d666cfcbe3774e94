/*
 * Checks what a new component holds and which of its fields equality looks at. A table of pairs,
 * built through make, is compared in both directions. An absent value or validity counts as a
 * state of its own, different from an empty text or false.
 */
#include <gtest/gtest.h>

#include "ui/components/Component.hpp"
#include "ui/formatter/NumberSequenceFormatter.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tessaline {
namespace {

// Runs both setters even for absent arguments, so {} in a row means a component that was told
// "nothing" and not one that was left untouched.
Component make(std::string identifier, std::optional<std::string> value, std::optional<bool> valid,
               Formatter::Type formatter = nullptr) {
    Component component(std::move(identifier), formatter);
    component.setValue(std::move(value));
    component.setIsValid(valid);
    return component;
}

TEST(ComponentTest, StartsWithoutValueOrValidity) {
    const Component component("cpf", Formatter::type<NumberSequenceFormatter>());
    EXPECT_EQ(component.identifier(), "cpf");
    EXPECT_EQ(component.value(), std::nullopt);
    EXPECT_EQ(component.isValid(), std::nullopt);
    EXPECT_EQ(component.formatter(), &NumberSequenceFormatter::formatForTransportation);
}

TEST(ComponentTest, ComponentsAreEqualByIdentifierValueAndValidityButNotByFormatter) {
    const auto digits = Formatter::type<NumberSequenceFormatter>();
    struct Case {
        const char* name;
        Component a, b;
        bool equal;
    };
    for (const auto& c : std::vector<Case>{
             {"only the formatter differs", make("cpf", "1", true, digits), make("cpf", "1", true),
              true},
             {"neither has reported", make("cpf", {}, {}), make("cpf", {}, {}), true},
             {"identifiers differ", make("cpf", "1", true), make("name", "1", true), false},
             {"one has no value", make("cpf", "1", true), make("cpf", {}, true), false},
             {"values differ", make("cpf", "1", true), make("cpf", "2", true), false},
             {"an empty value is a value", make("cpf", "", true), make("cpf", {}, true), false},
             {"one has no validity", make("cpf", "1", false), make("cpf", "1", {}), false},
             {"validities differ", make("cpf", "1", false), make("cpf", "1", true), false},
         }) {
        // Both orders are tried because an operator that looks at one side's optionals first could
        // answer differently when the operands swap.
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        EXPECT_EQ(c.b == c.a, c.equal) << c.name;
    }
}

} // namespace
} // namespace tessaline
