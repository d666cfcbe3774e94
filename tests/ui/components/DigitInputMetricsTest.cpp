/*
 * Compares the measures of the code input and the hidden-digits inputs with the numbers of their
 * design. The fixture puts the inputs on a screen and runs one layout pass; the test then builds a
 * table whose rows pair a value read from the views with the number it should be. Most values come
 * from recorded layout constraints and not from frames, through helpers that return nothing when
 * the expected constraint is absent. Such an empty value never equals a number, so a missing
 * constraint fails its row.
 */
#include "platform/ui/UITestSupport.hpp"

#include "ui/components/CodeInputView.hpp"
#include "ui/components/HiddenDigitsInput.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::LayoutAttribute;
using platform::ui::LayoutRelation;
using platform::ui::View;
using Style = HiddenDigitsInput::Style;

// The constant of the active equality `view.attribute = other.attribute + constant`, or of
// `view.attribute = constant` without `other`; none when the view records no such equality.
std::optional<double> constant(const View& view, LayoutAttribute attribute,
                               const View* other = nullptr) {
    // Without other, the search is for a constraint that ties the attribute to a plain number,
    // such as a fixed height.
    auto constraint = uitest::constraintOn(view, attribute, other);
    // The bare constant is the distance only if the relation is an equality, the multiplier is 1
    // and both sides use the same attribute. With a multiplier of 2, say, the constant would be
    // just part of the result, so such a constraint gives none.
    if (!constraint || constraint->relation() != LayoutRelation::equal ||
        constraint->multiplier() != 1 ||
        constraint->secondAttribute() != (other ? attribute : LayoutAttribute::notAnAttribute))
        return std::nullopt;
    return constraint->constant();
}

// How far the view's edge lies inside the same edge of `container`.
std::optional<double> inset(const View& view, LayoutAttribute edge, const View& container) {
    auto offset = constant(view, edge, &container);
    if (!offset)
        return std::nullopt;
    // Coordinates grow to the right and down, so a view that lies inside has a negative constant
    // at these two edges. A label 8 above its box's bottom is recorded as -8 and comes back as 8,
    // while 20 below the top stays 20.
    const bool far = edge == LayoutAttribute::bottom || edge == LayoutAttribute::right;
    return far ? -*offset : *offset;
}

// The value that every one of the views gives, or none when two of them differ.
template <class Views, class Read> std::optional<double> everyOne(const Views& views, Read read) {
    // Stays empty when there are no views at all, so a row over an empty list fails and does not
    // pass by default.
    std::optional<double> common;
    for (const auto& view : views) {
        auto value = read(*view);
        // A view without a value ends the search just as a differing one does; a single box
        // lacking its constraint is enough to fail the row.
        if (!value || (common && *common != *value))
            return std::nullopt;
        common = value;
    }
    return common;
}

class DigitInputMetricsTest : public uitest::UITest {
protected:
    DigitInputMetricsTest() {
        // The controller goes in before the inputs are added, and the layout pass comes last, so
        // that it covers all three inputs.
        platform::ui::Application::shared().setRootViewController(screen_);
        // The three members have different pointer types; the vector converts them to their common
        // view type so that one loop can add them.
        for (const auto& input : std::vector<platform::ui::ViewPtr>{code_, small_, big_})
            screen_->view()->addSubview(input);
        // A layout pass, which draws the circles' borders.
        testing::UIDriver().dump();
    }

    std::shared_ptr<platform::ui::ViewController> screen_ = platform::ui::ViewController::create();
    // Six boxes here and four circles in each input below. The counts do not enter the table,
    // which asks for values that all boxes or circles share.
    CodeInputViewPtr code_ = CodeInputView::create(6);
    HiddenDigitsInputPtr small_ = HiddenDigitsInput::create(Style::small, 4);
    HiddenDigitsInputPtr big_ = HiddenDigitsInput::create(Style::big, 4);
};

TEST_F(DigitInputMetricsTest, TheBoxesAndCirclesAreSizedAndSpacedAsDrawn) {
    using Attribute = LayoutAttribute;
    const auto& boxes = code_->digitViews();
    const auto& circles = small_->digitViews();
    // The fixed signature lets the table pass generic lambdas, as it settles the type of their
    // argument.
    auto eachBox = [&](std::function<std::optional<double>(const CodeInputView::DigitView&)> read) {
        return everyOne(boxes, read);
    };
    // Reads the small input's circles. Each element is the place that surrounds a circle, so the
    // circle itself is fetched first; rows about a circle's position within its place call
    // everyOne directly.
    auto eachCircle = [&](std::function<std::optional<double>(const View&)> read) {
        return everyOne(circles, [&](const auto& circle) { return read(*circle.digitView()); });
    };
    // The first two texts name the row in a failure message. The value read is optional, so a
    // missing constraint shows up as a failed row and does not break off the test.
    struct Row {
        const char* view;
        const char* dimension;
        std::optional<double> built;
        double drawn;
    };
    // The values are read while this table is being built, which is after the fixture's layout
    // pass; borders and corner radii depend on that order.
    const std::vector<Row> rows = {
        // The code input.
        {"code input", "height", constant(*code_, Attribute::height), 57},
        {"code input's stack", "inset from the top",
         inset(*code_->stackView(), Attribute::top, *code_), 0},
        {"code input's stack", "inset from the left",
         inset(*code_->stackView(), Attribute::left, *code_), 0},
        {"code input's stack", "inset from the bottom",
         inset(*code_->stackView(), Attribute::bottom, *code_), 0},
        {"code input's stack", "inset from the right",
         inset(*code_->stackView(), Attribute::right, *code_), 0},
        {"code input's hidden field", "height", constant(*code_->textField(), Attribute::height),
         1},
        {"row of boxes", "spacing between boxes", code_->digitsStack()->spacing(), 16},
        {"box's rule", "height",
         eachBox([](const auto& box) { return constant(*box.line(), Attribute::height); }), 1},
        {"box's rule", "inset from the box's bottom",
         eachBox([](const auto& box) { return inset(*box.line(), Attribute::bottom, box); }), 0},
        {"box's rule", "inset from the box's left",
         eachBox([](const auto& box) { return inset(*box.line(), Attribute::left, box); }), 0},
        {"box's rule", "inset from the box's right",
         eachBox([](const auto& box) { return inset(*box.line(), Attribute::right, box); }), 0},
        {"box's digit", "inset from the box's top",
         eachBox([](const auto& box) { return inset(*box.digitLabel(), Attribute::top, box); }),
         20},
        {"box's digit", "inset from the box's bottom",
         eachBox([](const auto& box) { return inset(*box.digitLabel(), Attribute::bottom, box); }),
         8},
        {"box's digit", "inset from the box's left",
         eachBox([](const auto& box) { return inset(*box.digitLabel(), Attribute::left, box); }),
         12},
        {"box's digit", "inset from the box's right",
         eachBox([](const auto& box) { return inset(*box.digitLabel(), Attribute::right, box); }),
         12},
        {"box's digit", "font size", eachBox([](const auto& box) -> std::optional<double> {
             // Read from the label's font directly, since no constraint records it.
             return box.digitLabel()->font().size();
         }),
         24},
        // The hidden-digits input.
        {"hidden-digits input's stack", "inset from the top",
         inset(*small_->stackView(), Attribute::top, *small_), 0},
        {"hidden-digits input's stack", "inset from the left",
         inset(*small_->stackView(), Attribute::left, *small_), 0},
        {"hidden-digits input's stack", "inset from the bottom",
         inset(*small_->stackView(), Attribute::bottom, *small_), 0},
        {"hidden-digits input's stack", "inset from the right",
         inset(*small_->stackView(), Attribute::right, *small_), 0},
        {"hidden-digits input's hidden field", "height",
         constant(*small_->textField(), Attribute::height), 1},
        {"small row of circles", "height", constant(*small_->digitsStack(), Attribute::height), 61},
        {"big row of circles", "height", constant(*big_->digitsStack(), Attribute::height), 122},
        {"row of circles", "spacing between circles", small_->digitsStack()->spacing(), 0},
        {"circle", "height",
         eachCircle([](const View& circle) { return constant(circle, Attribute::height); }), 15},
        {"circle", "width", eachCircle([](const View& circle) -> std::optional<double> {
             // Tied to its own height.
             auto width = uitest::constraintOn(circle, Attribute::width, &circle);
             // The width is tied to the height, a different attribute, which the constant helper
             // turns down. So the equation is worked out here from the circle's fixed height: 15
             // with a multiplier of 1 and a constant of 0 gives 15. If either constraint is
             // missing, the row gets no value.
             auto height = constant(circle, Attribute::height);
             if (!width || !height || width->secondAttribute() != Attribute::height ||
                 width->relation() != LayoutRelation::equal)
                 return std::nullopt;
             return *height * width->multiplier() + width->constant();
         }),
         15},
        {"circle", "offset from its place's centre, across",
         everyOne(circles,
                  [](const auto& place) {
                      // Zero means that the circle's centre is on the centre of its place. A
                      // centre has no inner side, so the signed constant is used as it is, without
                      // inset.
                      return constant(*place.digitView(), Attribute::centerX, &place);
                  }),
         0},
        {"circle", "offset from its place's centre, down",
         everyOne(circles,
                  [](const auto& place) {
                      return constant(*place.digitView(), Attribute::centerY, &place);
                  }),
         0},
        {"circle", "border width", eachCircle([](const View& circle) -> std::optional<double> {
             return circle.layer().borderWidth();
         }),
         1},
        {"circle", "corner radius", eachCircle([](const View& circle) -> std::optional<double> {
             // Half of the 15 by 15 size, which is what makes the square view appear as a circle.
             return circle.layer().cornerRadius();
         }),
         7.5},
        {"message line", "inset from its container's top",
         inset(*small_->messageLabel(), Attribute::top, *small_->messageContainer()), 32},
        {"message line", "inset from its container's bottom",
         inset(*small_->messageLabel(), Attribute::bottom, *small_->messageContainer()), 32},
        {"message line", "inset from its container's left",
         inset(*small_->messageLabel(), Attribute::left, *small_->messageContainer()), 0},
        {"message line", "inset from its container's right",
         inset(*small_->messageLabel(), Attribute::right, *small_->messageContainer()), 0},
        {"message line", "font size", small_->messageLabel()->font().size(), 11},
    };
    // A mismatch does not stop the loop, so one run lists all the measures that are off, each with
    // its view and dimension.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.view) + ", " + row.dimension);
        EXPECT_EQ(row.built, row.drawn);
    }
}

} // namespace
} // namespace tessaline
