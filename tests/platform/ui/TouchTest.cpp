/*
 * Checks which view, control or recogniser gets a tap, and what the driver's tap reports about it.
 * Taps go in through UIDriver, aimed at a view or at a point, or straight through the window; the
 * outcome is read from counters, logs and the first responder. Most tests share the fixture's
 * root, container and button, and the table-driven ones build a new subtree for each case and
 * remove it afterwards. Two small tests at the end only read back flags and a counter.
 */
#include "UITestSupport.hpp"

#include <tessaline/platform/ui/AlertController.hpp>
#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/TextField.hpp>
#include <tessaline/testing/UIDriver.hpp>

namespace {

using namespace tessaline::platform::ui;
using tessaline::testing::UIDriver;

// Puts one button in a container under the root view, and counts its actions in taps_. The members
// are built before SetUp runs, so SetUp only has to link them together.
class TouchTest : public uitest::UITest {
protected:
    void SetUp() override {
        Application::shared().setRootViewController(root_);
        root_->view()->addSubview(container_);
        container_->addSubview(button_);
        button_->setTitle("Pagar", ControlState::normal);
        button_->addAction([this] { ++taps_; });
    }

    std::shared_ptr<ViewController> root_ = ViewController::create();
    ViewPtr container_ = View::create({0, 0, 300, 300});
    ButtonPtr button_ = Button::create();
    int taps_ = 0;
    UIDriver driver_;
};

TEST_F(TouchTest, HiddenOrUntouchableViewTakesNoTap) {
    struct Case {
        const char* name;
        std::function<void(View& container, Button& button)> change;
        bool reached;
    };
    // The first case changes nothing. It is the control: without it, a driver that never reached
    // any button would pass the other cases.
    const std::vector<Case> cases = {
        {"shown", [](View&, Button&) {}, true},
        {"hidden", [](View&, Button& b) { b.setHidden(true); }, false},
        {"hidden superview", [](View& c, Button&) { c.setHidden(true); }, false},
        {"transparent", [](View&, Button& b) { b.setAlpha(0); }, false},
        {"no interaction", [](View&, Button& b) { b.setUserInteractionEnabled(false); }, false},
        {"superview without interaction",
         [](View& c, Button&) { c.setUserInteractionEnabled(false); }, false},
        {"off screen", [](View& c, Button&) { c.removeFromSuperview(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own container and button, so a hidden or transparent view from one
        // case can't affect the next.
        auto container = View::create();
        auto button = Button::create();
        int taps = 0;
        button->addAction([&] { ++taps; });
        container->addSubview(button);
        root_->view()->addSubview(container);
        // The change comes after the subtree is attached, because the "off screen" case works by
        // detaching the container again.
        c.change(*container, *button);
        // The driver's answer and the action count are checked separately, so a tap reported as
        // taken but never delivered would also fail.
        EXPECT_EQ(driver_.tap(*button), c.reached);
        EXPECT_EQ(taps, c.reached ? 1 : 0);
        container->removeFromSuperview();
    }
}

TEST_F(TouchTest, DisabledControlSwallowsTheTap) {
    auto recognizer = TapGestureRecognizer::create();
    int containerTaps = 0;
    recognizer->addAction([&](GestureRecognizer&) { ++containerTaps; });
    container_->addGestureRecognizer(recognizer);

    button_->setEnabled(false);
    // True means that the touch was taken, not that an action ran: the disabled button keeps it,
    // so neither its own action nor the container's recogniser fires.
    EXPECT_TRUE(driver_.tap(*button_));
    EXPECT_EQ(taps_, 0);
    EXPECT_EQ(containerTaps, 0);
    // A label takes no touches; a tap on it reaches the recogniser of its superview.
    auto label = Label::create();
    container_->addSubview(label);
    // False says only that the label itself did not take the touch. The tap still travels up, and
    // the container's count goes from 0 to 1.
    EXPECT_FALSE(driver_.tap(*label));
    EXPECT_EQ(containerTaps, 1);
}

TEST_F(TouchTest, ViewsUnderAPresentationTakeNoTap) {
    auto alert = AlertController::create("Atenção", std::nullopt);
    root_->present(alert, false);
    // Lets the work queued by the presentation finish before the screen underneath is probed.
    time_.runUntilIdle();
    // The button still counts as visible, so the refused tap below comes from the presentation and
    // not from a hidden view.
    EXPECT_TRUE(button_->isVisible());
    EXPECT_FALSE(driver_.tap(*button_));
    EXPECT_EQ(taps_, 0);
}

TEST_F(TouchTest, HitTestFindsTheFrontmostTouchableView) {
    container_->setFrame({10, 10, 200, 200});
    button_->setFrame({20, 20, 50, 50});
    auto cover = View::create({0, 0, 100, 100});
    container_->addSubview(cover);
    // Passing nullptr converts to the outermost space: 10 from the container, 20 from the button
    // and 5 inside it give 35 on each axis. Going back into the container takes off its 10, which
    // leaves 25.
    const Point inButton = button_->convertTo({5, 5}, nullptr);
    EXPECT_EQ(inButton, (Point{35, 35}));
    EXPECT_EQ(container_->convertFrom(inButton, nullptr), (Point{25, 25}));

    // The cover spans 0 to 100 in the container and was added after the button, so it is in front
    // at (25, 25). Once hidden it no longer counts, and the same point finds the button.
    EXPECT_EQ(root_->view()->hitTest(inButton), cover);
    cover->setHidden(true);
    EXPECT_EQ(root_->view()->hitTest(inButton), button_);
    EXPECT_TRUE(Application::shared().window().sendTap(inButton));
    EXPECT_EQ(taps_, 1);
    // The container ends at 10 + 200 = 210, so (250, 250) falls through to the root view.
    EXPECT_EQ(root_->view()->hitTest({250, 250}), root_->view()); // outside the container
}

TEST_F(TouchTest, ATapOnAnEnabledFieldFocusesItRatherThanPressingIt) {
    auto recognizer = TapGestureRecognizer::create();
    int containerTaps = 0;
    recognizer->addAction([&](GestureRecognizer&) { ++containerTaps; });
    container_->addGestureRecognizer(recognizer);
    container_->setFrame({0, 0, 300, 300});
    auto field = TextField::create({10, 100, 200, 40});
    auto other = TextField::create({10, 200, 200, 40});
    int pressed = 0;
    field->addAction([&] { ++pressed; });
    container_->addSubview(field);
    container_->addSubview(other);

    // At a point on the frames as set.
    EXPECT_TRUE(driver_.tap(Point{50, 110}));
    EXPECT_TRUE(field->isFirstResponder());
    // On a view inside the field: focus goes to the field on the way up.
    auto inside = View::create({0, 0, 20, 20});
    other->addSubview(inside);
    EXPECT_TRUE(driver_.tap(Point{15, 205}));
    EXPECT_TRUE(other->isFirstResponder());
    // Focus has moved to the other field by now, so the check that follows shows that this tap
    // brought it back.
    EXPECT_TRUE(driver_.tap(*field));
    EXPECT_TRUE(field->isFirstResponder());
    // Four taps' worth of focus changes must not leak out as presses: a field's own action stays
    // silent, and so does the recogniser of the container above it.
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(containerTaps, 0);

    // A disabled field swallows the touch.
    other->setEnabled(false);
    EXPECT_TRUE(driver_.tap(*other));
    // This point hits the plain view inside the disabled field. The field still takes the touch on
    // the way up, and focus stays where it was.
    EXPECT_TRUE(driver_.tap(Point{15, 205}));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(containerTaps, 0);
}

// A view that hands every touch inside it to its field, as an input does.
class Redirecting : public View {
public:
    using View::View;
    // View::hitTest still decides whether the point is inside; only a non-null result is swapped
    // for the field. Points outside keep giving null, so views behind stay reachable there.
    ViewPtr hitTest(Point point) override { return View::hitTest(point) ? field : nullptr; }
    std::shared_ptr<TextField> field = TextField::create({0, 0, 100, 20});
};

TEST_F(TouchTest, ADirectTapFollowsAHitTestRedirectionOnItsWayDown) {
    auto input = std::make_shared<Redirecting>(Rect{0, 100, 200, 60});
    input->addSubview(input->field);
    auto label = View::create({0, 30, 200, 30});
    input->addSubview(label);
    container_->addSubview(input);
    // A sibling in front of the input's centre takes neither the input's taps nor gives its own.
    auto sibling = Button::create();
    // The input covers y from 100 to 160 in the container, with its centre at 130. This button
    // covers 120 to 140 and is added later, so it lies over that centre.
    sibling->setFrame({0, 120, 200, 20});
    int siblingTaps = 0;
    sibling->addAction([&] { ++siblingTaps; });
    container_->addSubview(sibling);

    // The label is not what ends up with the touch: its parent's hitTest hands it to the field,
    // and the driver counts that as success.
    EXPECT_TRUE(driver_.tap(*label));
    EXPECT_TRUE(input->field->isFirstResponder());
    // Focus is dropped so that the next check can pass only if the second tap sets it again.
    input->field->resignFirstResponder();
    // A tap aimed at a view goes to that view even though the sibling covers its centre, so
    // siblingTaps stays 0.
    EXPECT_TRUE(driver_.tap(*input));
    EXPECT_TRUE(input->field->isFirstResponder());
    EXPECT_EQ(siblingTaps, 0);
    EXPECT_TRUE(driver_.tap(*sibling));
    EXPECT_EQ(siblingTaps, 1);
}

TEST_F(TouchTest, AnAncestorsTapActsBesideAControlOnlyWhenItDoesNotCancelTouches) {
    enum class Target { button, field, plainView };
    struct Case {
        const char* name;
        Target target;
        bool cancels;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a button under a tap that does not cancel: both act",
         Target::button,
         false,
         {"tap", "button"}},
        {"a button under a tap that cancels: only the button", Target::button, true, {"button"}},
        {"a field under a tap that does not cancel: both act, the tap first",
         Target::field,
         false,
         {"tap", "focused"}},
        {"a field under a tap that cancels: only the field", Target::field, true, {"focused"}},
        {"no control under the touch: the tap acts", Target::plainView, true, {"tap"}},
        {"no control under the touch, a tap that does not cancel",
         Target::plainView,
         false,
         {"tap"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outer = View::create({0, 0, 300, 300});
        auto inner = View::create({0, 0, 300, 300});
        outer->addSubview(inner);
        root_->view()->addSubview(outer);
        std::vector<std::string> log;
        auto field = TextField::create({0, 0, 100, 40});
        auto button = Button::create();
        button->addAction([&] { log.push_back("button"); });
        auto plain = View::create({0, 0, 100, 40});
        // The casts give the branches one common type, since a button pointer and a field pointer
        // have none of their own.
        ViewPtr target = c.target == Target::button  ? ViewPtr(button)
                         : c.target == Target::field ? ViewPtr(field)
                                                     : plain;
        inner->addSubview(target);
        // Another field is being edited; the tap ends editing, as a form's does.
        auto editing = TextField::create();
        outer->addSubview(editing);
        ASSERT_TRUE(editing->becomeFirstResponder());
        auto recognizer = TapGestureRecognizer::create();
        recognizer->setCancelsTouchesInView(c.cancels);
        // The action both logs and ends editing in the whole subtree, which makes the order of tap
        // and focus visible in the cases with a field.
        recognizer->addAction([&](GestureRecognizer&) {
            log.push_back("tap");
            outer->endEditing(true);
        });
        outer->addGestureRecognizer(recognizer);

        EXPECT_TRUE(driver_.tap(*target));
        // This entry is always logged last, so its place proves nothing about order; its presence
        // does. Had the field been focused before the tap's action, endEditing would have taken
        // the focus away again and the entry would be absent.
        if (field->isFirstResponder())
            log.push_back("focused");

        EXPECT_EQ(log, c.expected);
        outer->removeFromSuperview();
    }
}

TEST_F(TouchTest, ARecogniserLearnsWhereTheTapLandedInItsOwnView) {
    // Moved inside its parent, which is moved too: the location is in the target's own space.
    container_->setFrame({10, 20, 300, 300});
    auto target = View::create({40, 60, 100, 50});
    container_->addSubview(target);
    auto onTarget = TapGestureRecognizer::create();
    std::vector<Point> seen;
    onTarget->addAction([&](GestureRecognizer& r) { seen.push_back(r.location()); });
    target->addGestureRecognizer(onTarget);

    // The target's origin is 10 + 40 = 50 across and 20 + 60 = 80 down, so (70, 100) becomes (20,
    // 20) and (149, 129) becomes (99, 49), just inside the far corner.
    EXPECT_TRUE(driver_.tap(Point{70, 100}));
    EXPECT_TRUE(driver_.tap(Point{149, 129}));
    // A tap on the view itself lands at its centre.
    EXPECT_TRUE(driver_.tap(*target));
    EXPECT_EQ(seen, (std::vector<Point>{{20, 20}, {99, 49}, {50, 25}}));

    // A label takes no touches: its superview's recogniser learns the label's centre.
    auto label = Label::create({0, 200, 80, 20});
    container_->addSubview(label);
    auto onContainer = TapGestureRecognizer::create();
    onContainer->addAction([&](GestureRecognizer& r) { seen.push_back(r.location()); });
    container_->addGestureRecognizer(onContainer);
    seen.clear();
    driver_.tap(*label);
    // The label's centre is 40 across and 200 + 10 = 210 down, in the container's space because
    // the recogniser belongs to the container.
    EXPECT_EQ(seen, (std::vector<Point>{{40, 210}}));
}

// The field test above leans on this default: with it off, the container's tap would act beside
// the field.
TEST_F(TouchTest, TapRecognisersCancelTouchesUnlessToldOtherwise) {
    auto recognizer = TapGestureRecognizer::create();
    EXPECT_TRUE(recognizer->cancelsTouchesInView());
    recognizer->setCancelsTouchesInView(false);
    EXPECT_FALSE(recognizer->cancelsTouchesInView());
}

TEST(ViewFlagsTest, ExclusiveTouchAndSizeInvalidationsAreReadBack) {
    auto view = View::create();
    EXPECT_FALSE(view->isExclusiveTouch());
    view->setExclusiveTouch(true);
    EXPECT_TRUE(view->isExclusiveTouch());

    EXPECT_EQ(view->intrinsicContentSizeInvalidations(), 0);
    view->invalidateIntrinsicContentSize();
    view->invalidateIntrinsicContentSize();
    // Each call counts, even two in a row with no layout between them.
    EXPECT_EQ(view->intrinsicContentSizeInvalidations(), 2);
}

} // namespace
