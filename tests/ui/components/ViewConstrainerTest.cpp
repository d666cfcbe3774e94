/*
 * Checks which superview and constraints ViewConstrainer gives a view placed at the top or bottom
 * of a container, or above or below a sibling. A table of cases runs each placement on fresh views
 * and compares the constraints, rendered as short text, in the order they were made. Plain parents
 * and keyboard avoiders are both covered, since an avoider takes the view into its content view
 * instead of holding it directly. A second test places views with text fields and follows the
 * focus from one field to the next.
 */
#include "platform/ui/UITestSupport.hpp"

#include "ui/components/BasicInput.hpp"
#include "ui/components/KeyboardAvoider.hpp"
#include "ui/components/TextField+DoneToolbar.hpp"
#include "ui/components/ViewConstrainer.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/TextField.hpp>

#include <fmt/format.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tessaline::platform::ui;
using tessaline::KeyboardAvoider;
using tessaline::Margin;
using tessaline::ViewConstrainer;

// The smallest usable input: it hands a new text field to the base class, then adds that same
// field as a subview so that it is part of the view tree.
class FieldInput : public tessaline::BasicInput {
public:
    FieldInput() : BasicInput(TextField::create()) { addSubview(textField()); }
};

/// The views a placement works on.
struct Scene {
    // Kept in a plain struct so that the case lambdas can take a Scene& and reach the views
    // without knowing the fixture class.
    std::shared_ptr<KeyboardAvoider> avoider_ = KeyboardAvoider::create();
    ViewPtr parent_ = View::create();
    ViewPtr sibling_ = View::create();
    ViewPtr placed_ = View::create();
};

class ViewConstrainerTest : public uitest::UITest, public Scene {
protected:
    // Both containers hang under the root view, while placed_ and sibling_ start without a parent:
    // giving placed_ one is the work under test, and the cases that need the sibling add it
    // themselves.
    ViewConstrainerTest() {
        Application::shared().setRootViewController(root_);
        root_->view()->addSubview(avoider_);
        root_->view()->addSubview(parent_);
    }

    /// The constraints of the placed view, in the order made, with the views named.
    std::vector<std::string> placement() const {
        // Left unsorted on purpose of the comparison: the expected lists also fix the order in
        // which the constraints are created.
        std::vector<std::string> lines;
        for (const auto& constraint : placed_->constraints())
            lines.push_back(describe(*constraint));
        return lines;
    }

    std::string describe(const LayoutConstraint& constraint) const {
        // Built anew on each call because the table test replaces placed_ and sibling_ between
        // cases; a map kept from an earlier case would hold stale addresses. A view outside the
        // map reads as "other", so an unexpected partner shows up as a text mismatch.
        const std::map<const View*, std::string> names = {
            {placed_.get(), "placed"},
            {parent_.get(), "parent"},
            {sibling_.get(), "sibling"},
            {avoider_->contentView().get(), "content"},
        };
        auto name = [&](const View* view) {
            auto it = names.find(view);
            return it == names.end() ? std::string("other") : it->second;
        };
        std::string text =
            fmt::format("{}.{} {} {}.{}", name(constraint.firstItem()),
                        toString(constraint.firstAttribute()), toString(constraint.relation()),
                        name(constraint.secondItem()), toString(constraint.secondAttribute()));
        // A zero constant is left out, and the format always writes the sign: 8 gives " +8", -12
        // gives " -12" and 0 gives nothing.
        if (constraint.constant() != 0)
            text += fmt::format(" {:+g}", constraint.constant());
        // No expected text has this suffix, so a constraint that was made but not activated, or
        // that has a multiplier other than 1, fails the comparison.
        if (!constraint.isActive() || constraint.multiplier() != 1)
            text += " (inactive or scaled)";
        return text;
    }

    std::shared_ptr<ViewController> root_ = ViewController::create();
};

TEST_F(ViewConstrainerTest, PlacesTheViewInItsContainer) {
    // The side margin applies in the plain parent case only: +h on the left and -h on the right
    // move both edges inwards. Inside an avoider the view spans the content with no side margin.
    const double h = Margin::horizontal();
    const std::string le = toString(LayoutRelation::lessThanOrEqual);
    const std::string eq = toString(LayoutRelation::equal);
    struct Case {
        const char* name;
        std::function<void(Scene&)> place;
        // A function and not a stored pointer, so the superview is looked up after the placement
        // has run.
        std::function<View*(Scene&)> expectedSuperview;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"top of a plain parent keeps the margin on both sides",
         [](Scene& t) { ViewConstrainer::constrainViewToTopOf(t.placed_, *t.parent_, 8); },
         [](Scene& t) { return t.parent_.get(); },
         {"placed.top " + eq + " parent.top +8",
          fmt::format("placed.left {} parent.left {:+g}", eq, h),
          fmt::format("placed.right {} parent.right {:+g}", eq, -h)}},
        {"top of an avoider spans its content",
         [](Scene& t) { ViewConstrainer::constrainViewToTopOf(t.placed_, *t.avoider_, 8); },
         [](Scene& t) { return t.avoider_->contentView().get(); },
         {"placed.top " + eq + " content.top +8", "placed.left " + eq + " content.left",
          "placed.right " + eq + " content.right"}},
        {"margin 0 below a sibling in a plain view is flush and as wide",
         [](Scene& t) {
             // The sibling goes into the container first, so both ends of the constraints share a
             // superview once the view is placed.
             t.parent_->addSubview(t.sibling_);
             ViewConstrainer::constrainViewBelow(t.placed_, *t.sibling_, 0, *t.parent_);
         },
         [](Scene& t) { return t.parent_.get(); },
         {"placed.top " + eq + " sibling.bottom", "placed.left " + eq + " sibling.left",
          "placed.right " + eq + " sibling.right"}},
        {"below a sibling in an avoider",
         [](Scene& t) {
             t.avoider_->addAvoiderSubview(t.sibling_);
             ViewConstrainer::constrainViewBelow(t.placed_, *t.sibling_, 12, *t.avoider_);
         },
         [](Scene& t) { return t.avoider_->contentView().get(); },
         {"placed.top " + eq + " sibling.bottom +12", "placed.left " + eq + " sibling.left",
          "placed.right " + eq + " sibling.right"}},
        {"above a sibling in an avoider",
         [](Scene& t) {
             t.avoider_->addAvoiderSubview(t.sibling_);
             // The margin is passed as a positive 12 but appears as -12, because the placed view's
             // bottom must end 12 before the sibling's top.
             ViewConstrainer::constrainViewAbove(t.placed_, *t.sibling_, 12, *t.avoider_);
         },
         [](Scene& t) { return t.avoider_->contentView().get(); },
         {"placed.bottom " + eq + " sibling.top -12", "placed.left " + eq + " sibling.left",
          "placed.right " + eq + " sibling.right"}},
        {"bottom of an avoider stays at least the margin above the content's bottom",
         [](Scene& t) { ViewConstrainer::constrainViewToBottomOf(t.placed_, *t.avoider_, 20); },
         [](Scene& t) { return t.avoider_->contentView().get(); },
         {"placed.left " + eq + " content.left", "placed.right " + eq + " content.right",
          "placed.bottom " + le + " content.bottom -20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh views keep constraints from an earlier case out of placement(). The parent and the
        // avoider are carried over from case to case.
        placed_ = View::create();
        sibling_ = View::create();
        c.place(*this);
        EXPECT_EQ(placed_->superview(), c.expectedSuperview(*this));
        EXPECT_EQ(placement(), c.expected);
    }
}

TEST_F(ViewConstrainerTest, AViewWithAnInputPlacedInAnAvoiderJoinsTheChain) {
    auto first = std::make_shared<FieldInput>();
    auto second = std::make_shared<FieldInput>();
    // The second input sits one level down in a plain view, so the avoider has to look inside the
    // placed view to find its text field.
    auto holder = View::create();
    holder->addSubview(second);

    // Placement order sets the order of the chain: first comes before holder, in the arranged
    // views as well as in the focus.
    ViewConstrainer::constrainViewToTopOf(first, *avoider_, 0);
    ViewConstrainer::constrainViewBelow(holder, *first, 8, *avoider_);

    const auto& arranged = avoider_->respondersContainer()->arrangedSubviews();
    EXPECT_EQ(arranged, (std::vector<ViewPtr>{first, holder}));
    // A field with a successor shows "next" and the last one shows "done", so the keys have to
    // reflect the whole chain after the second placement.
    EXPECT_EQ(first->textField()->returnKeyType(), ReturnKeyType::next);
    EXPECT_EQ(second->textField()->returnKeyType(), ReturnKeyType::done);
    ASSERT_TRUE(first->textField()->becomeFirstResponder());
    // Runs the toolbar's done action directly; on a field that is not last it must move the focus
    // on to the next field.
    tessaline::onDoneAction(*first->textField());
    EXPECT_TRUE(second->textField()->isFirstResponder());
    // The placement is the same wherever the avoider put the view.
    EXPECT_EQ(holder->constraints().size(), 3u);
}

} // namespace
