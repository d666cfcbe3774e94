/*
 * Pins down how a stack view keeps two orders in step: its arranged views, and its subviews, which
 * may also hold plain decorations. The named views of a row turn both orders into short strings
 * such as "xabcd", so a test changes the stack and compares two words. The last test builds a row
 * of labels on screen instead and reads the order back through the driver's search, its dump and
 * hit testing.
 */
#include "UITestSupport.hpp"

#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tessaline::platform::ui;
using tessaline::testing::UIDriver;

// A row of a, b, c with a plain decoration d in front of it, and a newcomer x.
struct Row {
    Row() {
        // x is created along with the others but gets no superview, so each test decides how it
        // enters the stack.
        for (const char* name : {"a", "b", "c", "d", "x"})
            views_[name] = View::create();
        stack_ = StackView::create({views_["a"], views_["b"], views_["c"]});
        // addSubview attaches d without arranging it, so a fresh row reads "abc" arranged and
        // "abcd" as subviews.
        stack_->addSubview(views_["d"]);
    }

    // Keeps the order of the given list and finds each view's name by comparing pointers; a view
    // that is not in views_ adds no letter.
    std::string names(const std::vector<ViewPtr>& views) const {
        std::string out;
        for (const auto& view : views)
            for (const auto& [name, candidate] : views_)
                if (candidate == view)
                    out += name;
        return out;
    }
    std::string arranged() const { return names(stack_->arrangedSubviews()); }
    std::string subviews() const { return names(stack_->subviews()); }

    std::map<std::string, ViewPtr> views_;
    StackViewPtr stack_;
};

class StackViewTest : public ::testing::Test, protected Row {};

TEST_F(StackViewTest, AnInsertedViewTakesItsArrangedPlaceAmongTheSubviews) {
    struct Case {
        const char* name;
        // Stack and views are passed in because the cases are built before the row they act on.
        std::function<void(StackView&, std::map<std::string, ViewPtr>&)> insert;
        const char* arranged;
        const char* subviews;
    };
    // The index counts arranged views, and a view already arranged is counted as if taken out
    // first: moving a to 2 leaves bc, then gives bca. An index past the end, such as 99, means the
    // end. A new view placed last goes in front of d as well (abcdx), while an arranged one moved
    // last stays behind it (bcad).
    const std::vector<Case> cases = {
        {"new, first", [](StackView& s, auto& v) { s.insertArrangedSubview(v["x"], 0); }, "xabc",
         "xabcd"},
        {"new, in the middle", [](StackView& s, auto& v) { s.insertArrangedSubview(v["x"], 1); },
         "axbc", "axbcd"},
        {"new, last", [](StackView& s, auto& v) { s.insertArrangedSubview(v["x"], 3); }, "abcx",
         "abcdx"},
        {"new, past the end", [](StackView& s, auto& v) { s.insertArrangedSubview(v["x"], 99); },
         "abcx", "abcdx"},
        {"arranged, moved forward",
         [](StackView& s, auto& v) { s.insertArrangedSubview(v["c"], 0); }, "cab", "cabd"},
        {"arranged, moved last", [](StackView& s, auto& v) { s.insertArrangedSubview(v["a"], 2); },
         "bca", "bcad"},
        {"arranged, kept in place",
         [](StackView& s, auto& v) { s.insertArrangedSubview(v["b"], 1); }, "abc", "abcd"},
        {"a plain subview, arranged",
         [](StackView& s, auto& v) { s.insertArrangedSubview(v["d"], 1); }, "adbc", "adbc"},
        {"a plain subview, arranged last",
         [](StackView& s, auto& v) { s.insertArrangedSubview(v["d"], 3); }, "abcd", "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new row per case keeps one insertion from shifting the indexes of the next.
        Row fresh;
        c.insert(*fresh.stack_, fresh.views_);
        EXPECT_EQ(fresh.arranged(), c.arranged);
        EXPECT_EQ(fresh.subviews(), c.subviews);
    }
}

TEST_F(StackViewTest, AViewFromAnotherSuperviewLeavesItForItsPlaceInTheRow) {
    auto other = View::create();
    other->addSubview(views_["x"]);
    // Nothing detaches x from its old superview beforehand; the insertion itself has to do it.
    stack_->insertArrangedSubview(views_["x"], 1);
    EXPECT_TRUE(other->subviews().empty());
    EXPECT_EQ(views_["x"]->superview(), stack_.get());
    EXPECT_EQ(subviews(), "axbcd");
}

TEST_F(StackViewTest, AddingStillPutsANewViewInFrontAndLeavesASubviewWhereItIs) {
    stack_->addArrangedSubview(views_["x"]);
    EXPECT_EQ(arranged(), "abcx");
    EXPECT_EQ(subviews(), "abcdx");

    // Sends d to the back before it is arranged. The add then touches the arranged order only, so
    // d is last in "abcxd" yet still first in "dabcx".
    stack_->insertSubview(views_["d"], 0);
    stack_->addArrangedSubview(views_["d"]);
    EXPECT_EQ(arranged(), "abcxd");
    EXPECT_EQ(subviews(), "dabcx");
}

TEST_F(StackViewTest, AStackViewCannotArrangeItselfOrAnAncestor) {
    auto outer = StackView::create();
    // Makes outer the superview of stack_, so that arranging outer inside stack_ would close a
    // loop in the view tree.
    outer->addArrangedSubview(stack_);
    stack_->insertArrangedSubview(stack_, 0);
    stack_->insertArrangedSubview(outer, 0);
    stack_->addArrangedSubview(outer);
    EXPECT_EQ(arranged(), "abc");
    EXPECT_EQ(subviews(), "abcd");
    EXPECT_EQ(outer->superview(), nullptr);
}

class StackViewOnScreenTest : public uitest::UITest {};

TEST_F(StackViewOnScreenTest, TheScreenReadsAnInsertedRowInItsArrangedOrder) {
    auto root = ViewController::create();
    Application::shared().setRootViewController(root);
    auto row = StackView::create();
    row->setFrame({0, 0, 300, 40});
    root->view()->addSubview(row);
    std::vector<LabelPtr> labels;
    for (const char* text : {"name", "icon", "button"}) {
        labels.push_back(Label::create({0, 0, 100, 40}));
        labels.back()->setText(text);
    }
    row->addArrangedSubview(labels[0]);
    row->addArrangedSubview(labels[1]);
    // Going in between the other two makes the arranged order differ from the order of creation,
    // so the checks can tell which one is used.
    row->insertArrangedSubview(labels[2], 1);

    UIDriver driver;
    std::vector<std::string> found;
    for (const auto& label : driver.findAll<Label>())
        found.push_back(label->text());
    EXPECT_EQ(found, (std::vector<std::string>{"name", "button", "icon"}));
    // One unbroken string with its indentation shows that the labels are direct children of the
    // stack and follow each other without a gap.
    EXPECT_NE(driver.dump().find("    StackView\n"
                                 "      Label \"name\"\n"
                                 "      Label \"button\"\n"
                                 "      Label \"icon\"\n"),
              std::string::npos)
        << driver.dump();

    // Overlapping views: the one arranged later lies in front and takes the touch.
    for (const auto& label : labels)
        label->setUserInteractionEnabled(true);
    // The labels now span x from 0 to 200, 100 to 300 and 200 to 300 in arranged order, so x = 150
    // lies in the first two and x = 250 in the last two.
    labels[0]->setFrame({0, 0, 200, 40});
    labels[2]->setFrame({100, 0, 200, 40});
    labels[1]->setFrame({200, 0, 100, 40});
    EXPECT_EQ(row->hitTest({150, 20}), labels[2]);
    EXPECT_EQ(row->hitTest({250, 20}), labels[1]);
}

} // namespace
