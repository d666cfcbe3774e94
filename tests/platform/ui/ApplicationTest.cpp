/*
 * Checks the shared Application: its state notifications, the swap of root controllers, and the
 * window holding the keyboard. Focus drives the keyboard part: a text field becoming first
 * responder brings up its input view, or the system keyboard if it has none, with its accessory on
 * top, and resigning takes them away. Two fixtures build on each other, the second adding a log of
 * show and hide notifications with their end frames. Positions are worked out for a 375 by 667
 * screen, a 216 high system keyboard and a 44 high toolbar.
 */
#include "UITestSupport.hpp"

#include <tessaline/platform/NotificationCenter.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/Keyboard.hpp>
#include <tessaline/platform/ui/TextField.hpp>
#include <tessaline/platform/ui/Toolbar.hpp>

#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tessaline::platform::ui;

class ApplicationTest : public uitest::UITest {};

// Going inactive posts neither notification, the repeated background state posts nothing more, and
// going active from the background posts the foreground one. Four changes therefore leave two
// entries.
TEST_F(ApplicationTest, StateChangesPostForegroundAndBackgroundNotifications) {
    std::vector<std::string> posted;
    auto& center = tessaline::platform::NotificationCenter::defaultCenter();
    auto foreground = center.addObserver(Application::willEnterForegroundNotification,
                                         [&](const auto& n) { posted.push_back(n.name); });
    auto background = center.addObserver(Application::didEnterBackgroundNotification,
                                         [&](const auto& n) { posted.push_back(n.name); });
    auto& application = Application::shared();
    application.setState(Application::State::inactive);
    application.setState(Application::State::background);
    application.setState(Application::State::background);
    application.setState(Application::State::active);
    EXPECT_EQ(posted, (std::vector<std::string>{"UIApplicationDidEnterBackgroundNotification",
                                                "UIApplicationWillEnterForegroundNotification"}));
}

// Replacing the root must also take the old view out of the window and finish its disappearance,
// and size the new view to the window's bounds.
TEST_F(ApplicationTest, NewRootReplacesTheOldOnScreen) {
    auto first = ViewController::create();
    auto second = ViewController::create();
    auto& application = Application::shared();
    application.setRootViewController(first);
    application.setRootViewController(second);
    EXPECT_EQ(first->appearance(), ViewController::Appearance::disappeared);
    EXPECT_FALSE(first->view()->window());
    EXPECT_EQ(second->appearance(), ViewController::Appearance::appeared);
    EXPECT_EQ(second->view()->frame(), application.window().bounds());
}

// Puts one field on screen and keeps a toolbar ready but unattached, so each test chooses whether
// the field gets an accessory.
class KeyboardWindowTest : public uitest::UITest {
protected:
    void SetUp() override {
        Application::shared().setRootViewController(root_);
        root_->view()->addSubview(field_);
        accessory_->sizeToFit();
    }

    Application& application_ = Application::shared();
    std::shared_ptr<ViewController> root_ = ViewController::create();
    TextFieldPtr field_ = TextField::create({0, 0, 200, 40});
    ToolbarPtr accessory_ = Toolbar::create();
};

TEST_F(KeyboardWindowTest, AFieldWithoutInputViewShowsTheSystemKeyboardOfItsTypeUnderItsAccessory) {
    field_->setKeyboardType(KeyboardType::numberPad);
    field_->setReturnKeyType(ReturnKeyType::done);
    field_->setInputAccessoryView(accessory_);
    EXPECT_EQ(application_.keyboardView(), nullptr);
    EXPECT_EQ(application_.keyboardFrame(), Rect{});
    ASSERT_TRUE(field_->becomeFirstResponder());

    auto keyboard = std::dynamic_pointer_cast<SystemKeyboard>(application_.keyboardView());
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->keyboardType(), KeyboardType::numberPad);
    EXPECT_EQ(keyboard->debugAttributes(), (std::vector<std::string>{"numberPad", "return=done"}));
    // One container in front, so that taps reach the keyboard and the accessory alike.
    View* front = application_.keyboardWindow().frontLayer();
    ASSERT_EQ(application_.keyboardWindow().subviews().size(), 1u);
    EXPECT_EQ(keyboard->superview(), front);
    EXPECT_EQ(accessory_->superview(), front);
    // Converting to nullptr gives screen coordinates, so the checks hold wherever the container
    // sits. The keyboard starts at 667 - 216 = 451 and the toolbar at 451 - 44 = 407; together
    // they are 260 high.
    EXPECT_EQ(keyboard->convertTo({0, 0}, nullptr), (Point{0, 667 - 216}));
    EXPECT_EQ(keyboard->frame().size, (Size{375, 216}));
    EXPECT_EQ(accessory_->convertTo({0, 0}, nullptr), (Point{0, 667 - 216 - 44}));
    EXPECT_EQ(accessory_->frame().size, (Size{375, 44}));
    EXPECT_EQ(application_.keyboardFrame(), (Rect{0, 667 - 260, 375, 260}));

    // Resigning must empty the window and detach the accessory, which the field still holds for
    // its next focus.
    ASSERT_TRUE(field_->resignFirstResponder());
    EXPECT_EQ(application_.keyboardView(), nullptr);
    EXPECT_EQ(application_.keyboardFrame(), Rect{});
    EXPECT_TRUE(application_.keyboardWindow().subviews().empty());
    EXPECT_EQ(accessory_->superview(), nullptr);

    // The system keyboard's height is the tests' to set.
    application_.setSystemKeyboardHeight(300);
    // Without the accessory the frame is the keyboard alone, starting at 667 - 300 = 367.
    field_->setInputAccessoryView(nullptr);
    ASSERT_TRUE(field_->becomeFirstResponder());
    EXPECT_EQ(application_.keyboardFrame(), (Rect{0, 367, 375, 300}));
}

TEST_F(KeyboardWindowTest, AnInputViewTakesTheKeyboardsPlaceAtItsOwnHeight) {
    // The width of 10 is stretched to the screen's 375 while the height of 180 is kept; with the
    // toolbar that makes 180 + 44 = 224.
    auto keypad = View::create({0, 0, 10, 180});
    field_->setInputView(keypad);
    field_->setInputAccessoryView(accessory_);
    ASSERT_TRUE(field_->becomeFirstResponder());
    EXPECT_EQ(application_.keyboardView(), keypad);
    EXPECT_EQ(keypad->frame().size, (Size{375, 180}));
    EXPECT_EQ(application_.keyboardFrame(), (Rect{0, 667 - 224, 375, 224}));

    // Focus moving to a field without one brings the system keyboard, and the keypad leaves.
    auto other = TextField::create();
    root_->view()->addSubview(other);
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_TRUE(std::dynamic_pointer_cast<SystemKeyboard>(application_.keyboardView()));
    EXPECT_EQ(keypad->superview(), nullptr);
    EXPECT_EQ(accessory_->superview(), nullptr);
    EXPECT_EQ(application_.keyboardFrame(), (Rect{0, 667 - 216, 375, 216}));
    EXPECT_EQ(application_.keyboardWindow().subviews().size(), 1u);
}

// The toolbar is in the keyboard's window while field_ has focus. As the previous test shows,
// moving focus away removes the old field's accessory, which here would take the newly focused
// view with it.
TEST_F(KeyboardWindowTest, AViewInTheKeyboardsOwnWindowCannotTakeFocus) {
    auto inAccessory = TextField::create();
    accessory_->addSubview(inAccessory);
    field_->setInputAccessoryView(accessory_);
    ASSERT_TRUE(field_->becomeFirstResponder());
    EXPECT_FALSE(inAccessory->becomeFirstResponder());
    EXPECT_TRUE(field_->isFirstResponder());
}

/// Logs the keyboard notifications as "show x,y,w,h" and "hide x,y,w,h" (the end frame).
class KeyboardNotificationTest : public KeyboardWindowTest {
protected:
    // Observers are registered in the constructor, before SetUp runs, and their observations are
    // kept as long as the fixture. The callbacks write to log_ through this.
    KeyboardNotificationTest() {
        auto& center = tessaline::platform::NotificationCenter::defaultCenter();
        for (auto [name, word] : {std::pair{Application::keyboardWillShowNotification, "show"},
                                  std::pair{Application::keyboardWillHideNotification, "hide"}})
            observations_.push_back(center.addObserver(
                name, [this, word](const tessaline::platform::Notification& note) {
                    auto it = note.userInfo.find(Application::keyboardFrameEndUserInfoKey);
                    // The pointer form of any_cast yields null on a type mismatch instead of
                    // throwing, so a missing key and a wrong type both end up in the log as
                    // "without a frame".
                    const Rect* frame =
                        it == note.userInfo.end() ? nullptr : std::any_cast<Rect>(&it->second);
                    log_.push_back(std::string(word) + " " + describe(frame));
                }));
    }

    static std::string describe(const Rect* frame) {
        if (!frame)
            return "without a frame";
        // Cutting to int keeps the log short, "375" rather than "375.000000"; fractions are
        // dropped, so it suits whole-number frames.
        auto number = [](double value) { return std::to_string(static_cast<int>(value)); };
        return number(frame->minX()) + "," + number(frame->minY()) + "," + number(frame->width()) +
               "," + number(frame->height());
    }

    std::vector<tessaline::platform::NotificationCenter::Observation> observations_;
    std::vector<std::string> log_;
};

// The move to the second field posts another show, not a hide and a show, since the keyboard stays
// up but loses the toolbar: 260 high at 407 becomes 216 at 451. The hide frame starts at 667, just
// below the screen.
TEST_F(KeyboardNotificationTest, FocusShowsTheKeyboardOnEachMoveAndTheLastResignHidesIt) {
    field_->setInputAccessoryView(accessory_);
    auto other = TextField::create();
    root_->view()->addSubview(other);

    ASSERT_TRUE(field_->becomeFirstResponder());
    EXPECT_EQ(log_, (std::vector<std::string>{"show 0,407,375,260"}));
    ASSERT_TRUE(other->becomeFirstResponder());
    ASSERT_TRUE(other->resignFirstResponder());
    EXPECT_EQ(log_, (std::vector<std::string>{"show 0,407,375,260", "show 0,451,375,216",
                                              "hide 0,667,375,216"}));
}

// The old field's end of editing takes the new one off screen: focus goes nowhere, and the
// keyboard that stayed up for the move hides once.
class RemovingOnEnd : public TextFieldDelegate {
public:
    // Claims the single callback that is overridden below.
    bool implements(Operation operation) const override {
        return operation == Operation::didEndEditing;
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto view = victim.lock())
            view->removeFromSuperview();
    }
    // Weak, so the delegate does not keep the view alive; if it is gone already, the callback does
    // nothing.
    std::weak_ptr<View> victim;
};

TEST_F(KeyboardNotificationTest, AFocusMoveUndoneByTheOldFieldsEndHidesTheKeyboardOnce) {
    auto other = TextField::create();
    root_->view()->addSubview(other);
    auto delegate = std::make_shared<RemovingOnEnd>();
    delegate->victim = other;
    field_->setDelegate(delegate);
    ASSERT_TRUE(field_->becomeFirstResponder());
    // Drops the show from the first focus, so the final comparison sees just what the failed move
    // posts.
    log_.clear();

    // Asking for focus ends field_'s editing, whose delegate takes other off screen, so the
    // request fails. field_ does not get focus back, and no show may come before the single hide.
    EXPECT_FALSE(other->becomeFirstResponder());
    EXPECT_EQ(Application::shared().firstResponder(), nullptr);
    EXPECT_EQ(log_, (std::vector<std::string>{"hide 0,667,375,216"}));
}

// Each case ends the focus in a different way and lists the notifications it should cause. The
// reset is the exception: it clears the first responder but is expected to post nothing.
TEST_F(KeyboardNotificationTest, TheKeyboardHidesWheneverItsFieldStopsBeingFirstResponder) {
    struct Case {
        const char* name;
        std::function<void()> end;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"resigned", [this] { field_->resignFirstResponder(); }, {"hide 0,667,375,216"}},
        {"editing ended by force",
         [this] { root_->view()->endEditing(true); },
         {"hide 0,667,375,216"}},
        {"taken from its window",
         [this] { field_->removeFromSuperview(); },
         {"hide 0,667,375,216"}},
        {"forgotten by a reset",
         [] { tessaline::platform::TestHooks::reset(Application::shared()); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt in each round, because a case may have removed the field from its parent or
        // reset the application.
        Application::shared().setRootViewController(root_);
        root_->view()->addSubview(field_);
        ASSERT_TRUE(field_->becomeFirstResponder());
        // Cleared after focusing, so the show does not count and the log holds just the effect of
        // c.end.
        log_.clear();
        c.end();
        EXPECT_EQ(log_, c.expected);
        EXPECT_EQ(application_.firstResponder(), nullptr);
    }
}

} // namespace
