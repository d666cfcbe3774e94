/*
 * Drives a slide-up sheet through presentation, height changes and dismissal on the platform's own
 * views, with time moved by hand. The fixture presents sheet_ from host_; the transitioning
 * delegate makes the presentation controller, whose starting scale depends on a usage record being
 * found in the keychain or the default storage. A record therefore has to be written before the
 * controller is made. Animated steps finish only when time_ is advanced, so tests can look just
 * before and just at the end of a duration. The final test checks the constraints of
 * constrainChild on its own.
 */
#include "support/SheetTestSupport.hpp"

#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/persistence/KeychainStorage.hpp"
#include "ui/presentation/SlideUpPresentationController.hpp"
#include "ui/presentation/SlideUpTransitionAnimator.hpp"
#include "ui/presentation/SlideUpTransitioningDelegate.hpp"
#include "ui/presentation/ViewController+ConstrainChild.hpp"

#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/Application.hpp>

namespace tessaline::sheettest {
namespace {

using platform::ui::Color;
using platform::ui::ModalPresentationStyle;
using platform::ui::Rect;
using platform::ui::View;
using platform::ui::ViewController;

// Says which of the two stores hold a usage record, so that either store can be shown to count
// without the other.
enum class Record { none, keychainOnly, fileOnly, both };

// The two conditions are independent: both passes through each write, and none through neither.
// The records never expire, so advancing the clock cannot age them out.
void writeUsage(Record record) {
    // No test here reads the date back; what counts for them is that a record exists.
    const Usage usage{.firstUsageDate = platform::Date(1600000000)};
    if (record == Record::keychainOnly || record == Record::both)
        KeychainStorage().write(usage, UsageStatus::usageKey, StorageExpiry::never());
    if (record == Record::fileOnly || record == Record::both)
        DefaultStorage::open()->write(usage, UsageStatus::usageKey, StorageExpiry::never());
}

// The host's screen presents a sheet controller in the slide-up style.
class SlideUpPresentationTest : public SheetTest {
protected:
    // Style and delegate have to be in place before present(): the custom style is what lets the
    // delegate supply the presentation controller.
    void SetUp() override {
        platform::ui::Application::shared().setRootViewController(host_);
        sheet_->setModalPresentationStyle(ModalPresentationStyle::custom);
        sheet_->setTransitioningDelegate(delegate_);
    }

    // Returns while the animated presentation is still running; a test that needs the settled
    // state advances time_ by kModalTransitionDuration. The cast gives null if the delegate
    // supplied another kind of controller.
    std::shared_ptr<SlideUpPresentationController> present() {
        host_->present(sheet_, true);
        return std::dynamic_pointer_cast<SlideUpPresentationController>(
            sheet_->presentationController());
    }

    // Declared ahead of the controllers, so the stores exist before them and are destroyed after
    // them.
    testing::TemporaryStores stores_;
    std::shared_ptr<ViewController> host_ = ViewController::create();
    std::shared_ptr<ViewController> sheet_ = ViewController::create();
    // Held as the platform's interface so that a test can swap in a subclass. SetUp has already
    // handed this one to sheet_, so a replacement must be set there too.
    std::shared_ptr<platform::ui::TransitioningDelegate> delegate_ =
        std::make_shared<SlideUpTransitioningDelegate>();
};

TEST_F(SlideUpPresentationTest, AReturningUserStartsReducedAFirstTimeUserFullScreen) {
    struct Case {
        Record record;
        SlideUpScale expected;
    };
    for (const auto& c : std::vector<Case>{
             {Record::none, SlideUpScale::fullScreen},
             {Record::keychainOnly, SlideUpScale::reduced},
             {Record::fileOnly, SlideUpScale::reduced},
             {Record::both, SlideUpScale::reduced},
         }) {
        // Every case gets its own stores. In shared ones the keychain record of the second case
        // would still be there in the third, which could then not show that the file alone is
        // enough.
        testing::TemporaryStores stores;
        writeUsage(c.record);
        SlideUpPresentationController controller(sheet_, host_);
        EXPECT_EQ(controller.scale(), c.expected) << "record " << int(c.record);
        // The reduced height is reported as 460 even when the controller starts full screen.
        EXPECT_EQ(controller.reducedHeight(), 460);
        EXPECT_TRUE(controller.shouldShowDimmingView());
    }
}

TEST_F(SlideUpPresentationTest, TheReducedSheetIs460PointsAtTheBottomTheFullOneTheContainer) {
    // A controller that was never presented has no container view to measure, so its frame is the
    // empty rectangle.
    SlideUpPresentationController unpresented(sheet_, host_);
    EXPECT_EQ(unpresented.frameOfPresentedViewInContainerView(), Rect{}) << "no container";

    // Must precede present(), since the controller made there takes its starting scale from the
    // stores.
    writeUsage(Record::fileOnly);
    auto presentation = present();
    ASSERT_NE(presentation, nullptr);
    EXPECT_EQ(presentation->containerView()->bounds().height(), 667);
    // The sheet is aligned to the bottom edge: 667 - 460 = 207 for its top. The frame is already
    // final here, before time has moved.
    EXPECT_EQ(sheet_->view()->frame(), (Rect{0, 207, 375, 460}));

    // The host's screen stays on screen above the sheet.
    time_.advance(platform::ui::kModalTransitionDuration);
    EXPECT_NE(host_->view()->window(), nullptr);
}

TEST_F(SlideUpPresentationTest, AFirstPresentationFillsTheScreenOverTheDimmingView) {
    auto presentation = present();
    ASSERT_NE(presentation, nullptr);
    const auto& container = presentation->containerView();
    const auto& dimming = presentation->dimmingView();

    EXPECT_EQ(sheet_->view()->frame(), container->frame());
    EXPECT_EQ(dimming->superview(), container.get());
    EXPECT_EQ(dimming->frame(), container->frame());
    // The darkness lies in the colour, black at 0.7, while the fade works on the view's own alpha,
    // which ends at 1.
    EXPECT_EQ(dimming->backgroundColor(), Color::white(0, 0.7));
    EXPECT_EQ(dimming->alpha(), 1) << "faded in alongside the presentation";
    // The views nest as container, dimming view, sheet, so the sheet is not a direct child of the
    // container here.
    EXPECT_EQ(sheet_->view()->superview(), dimming.get());
}

// A delegate whose sheet does not dim, as a payment view controller without dimming sets it.
class UndimmedDelegate : public SlideUpTransitioningDelegate {
public:
    std::shared_ptr<platform::ui::PresentationController>
    presentationController(const std::shared_ptr<ViewController>& presented,
                           const std::shared_ptr<ViewController>& presenting,
                           const std::shared_ptr<ViewController>& source) override {
        // The base class builds the controller, and dimming is switched off before the platform
        // receives it, so before the sheet's view is placed. The static cast relies on the base
        // class returning a SlideUpPresentationController.
        auto controller =
            SlideUpTransitioningDelegate::presentationController(presented, presenting, source);
        std::static_pointer_cast<SlideUpPresentationController>(controller)
            ->setShouldShowDimmingView(false);
        return controller;
    }
};

TEST_F(SlideUpPresentationTest, WithoutDimmingTheSheetSitsInTheContainerItself) {
    // SetUp has already installed the dimming delegate, so this one has to replace it before
    // present().
    delegate_ = std::make_shared<UndimmedDelegate>();
    sheet_->setTransitioningDelegate(delegate_);
    auto presentation = present();
    time_.advance(platform::ui::kModalTransitionDuration);

    // The dimming view still exists without dimming; it is just never put into the hierarchy.
    EXPECT_EQ(presentation->dimmingView()->superview(), nullptr);
    EXPECT_EQ(sheet_->view()->superview(), presentation->containerView().get());

    // The dismissal has to run to its end without a dimming view on screen as well.
    sheet_->dismiss(true);
    time_.advance(SlideUpTransitionAnimator::kDuration);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
}

TEST_F(SlideUpPresentationTest, TheSameHeightCompletesAtOnceWithoutAnimation) {
    writeUsage(Record::keychainOnly);
    auto presentation = present();
    time_.advance(platform::ui::kModalTransitionDuration);
    // Forgets the animations recorded while presenting, so that the list shows only what
    // changeScaleIfNeeded starts.
    tessaline::platform::TestHooks::resetViewAnimations();

    int completions = 0;
    // The sheet is already reduced, so the completion runs inside the call, before any time
    // passes.
    presentation->changeScaleIfNeeded(SlideUpScale::reduced, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(View::startedAnimations().empty());
}

TEST_F(SlideUpPresentationTest, AHeightChangeTakesEffectAtTheEndOfIts03SecondAnimation) {
    writeUsage(Record::fileOnly);
    auto presentation = present();
    time_.advance(platform::ui::kModalTransitionDuration);
    tessaline::platform::TestHooks::resetViewAnimations();

    int completions = 0;
    presentation->changeScaleIfNeeded(SlideUpScale::fullScreen, [&] { ++completions; });
    ASSERT_EQ(View::startedAnimations().size(), 1u);
    const auto animation = View::startedAnimations()[0];
    EXPECT_EQ(animation.duration, 0.3);
    EXPECT_EQ(animation.delay, 0);
    EXPECT_EQ(animation.curve, View::AnimationOptions::Curve::easeOut);
    // The view gets its final frame as soon as the animation starts, whereas scale() and the
    // computed frame keep the old values until it ends.
    EXPECT_EQ(sheet_->view()->frame(), presentation->containerView()->frame())
        << "the animation's target";

    time_.advance(0.29);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(presentation->scale(), SlideUpScale::reduced) << "the old height until the end";
    EXPECT_EQ(presentation->frameOfPresentedViewInContainerView(), (Rect{0, 207, 375, 460}));
    // A request in the meantime is compared with the old height.
    int again = 0;
    // Reduced still equals the current scale, so this request completes at once and leaves the
    // running animation alone, which goes on to full screen below.
    presentation->changeScaleIfNeeded(SlideUpScale::reduced, [&] { ++again; });
    EXPECT_EQ(again, 1);

    time_.advance(0.01);
    EXPECT_EQ(presentation->scale(), SlideUpScale::fullScreen);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(presentation->frameOfPresentedViewInContainerView(),
              presentation->containerView()->frame());
}

TEST_F(SlideUpPresentationTest, TheDismissalSlidesTheSheetDownIn04SecondsAndUndims) {
    writeUsage(Record::fileOnly);
    // Kept weak so that only the platform owns the controller; a shared pointer here would keep it
    // alive and expired() could not become true.
    std::weak_ptr<SlideUpPresentationController> weakPresentation = present();
    time_.advance(platform::ui::kModalTransitionDuration);
    // These are shared copies, so both views can still be examined once the controller is gone.
    auto dimming = weakPresentation.lock()->dimmingView();
    auto container = weakPresentation.lock()->containerView();
    tessaline::platform::TestHooks::resetViewAnimations();

    bool dismissed = false;
    sheet_->dismiss(true, [&] { dismissed = true; });
    // The top edge goes to 800, beyond the container's height of 667, so the whole sheet ends up
    // below the visible area.
    EXPECT_EQ(sheet_->view()->frame(), (Rect{0, 800, 375, 460}));
    // The slide is the one animation recorded; the fade of the dimming view adds none of its own.
    ASSERT_EQ(View::startedAnimations().size(), 1u);
    EXPECT_EQ(View::startedAnimations()[0].duration, 0.4);
    EXPECT_EQ(dimming->alpha(), 0) << "faded out alongside";

    time_.advance(0.39);
    EXPECT_FALSE(dismissed);
    // The dimming view stays in the container until the full 0.4 seconds are over, although its
    // alpha already reads 0.
    EXPECT_EQ(dimming->superview(), container.get());
    time_.advance(0.01);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(dimming->superview(), nullptr);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
    EXPECT_TRUE(weakPresentation.expired()) << "released after the dismissal";
}

TEST_F(SlideUpPresentationTest, TheDelegateOffersNoPresentationAnimator) {
    SlideUpTransitioningDelegate delegate;
    // Null leaves the presenting to the platform's own transition, which is why the tests above
    // wait kModalTransitionDuration for it and kDuration only for the dismissal.
    EXPECT_EQ(delegate.animationControllerForPresented(sheet_, host_, host_), nullptr);
    // Each call makes a new controller. Both results live until the comparison is done, so the
    // second cannot reuse the first one's address.
    EXPECT_NE(delegate.presentationController(sheet_, host_, host_),
              delegate.presentationController(sheet_, host_, host_));
    auto animator = delegate.animationControllerForDismissed(sheet_);
    ASSERT_NE(animator, nullptr);
    // The duration does not depend on the transition, so it can be asked for without a context.
    EXPECT_EQ(animator->transitionDuration(nullptr), 0.4);
}

TEST(ConstrainChildTest, PinsTheFourEdgesOfTheChildsView) {
    auto parent = ViewController::create();
    auto child = ViewController::create();
    auto container = View::create({0, 0, 100, 100});
    container->addSubview(child->view());

    constrainChild(*parent, *child, *container);

    std::vector<platform::ui::LayoutAttribute> pinned;
    // Each constraint ties an edge of the child's view to the same edge of the container with no
    // offset.
    for (const auto& constraint : child->view()->constraints()) {
        EXPECT_EQ(constraint->secondItem(), container.get());
        EXPECT_EQ(constraint->firstAttribute(), constraint->secondAttribute());
        EXPECT_EQ(constraint->constant(), 0);
        pinned.push_back(constraint->firstAttribute());
    }
    using A = platform::ui::LayoutAttribute;
    EXPECT_EQ(pinned.size(), 4u);
    for (auto attribute : {A::top, A::bottom})
        EXPECT_NE(std::find(pinned.begin(), pinned.end(), attribute), pinned.end());
    EXPECT_TRUE(parent->children().empty()) << "it only constrains";
}

} // namespace
} // namespace tessaline::sheettest
