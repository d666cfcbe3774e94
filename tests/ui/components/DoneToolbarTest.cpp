/*
 * Checks that addDoneToolbar gives a text field an accessory toolbar whose "Pronto" button runs
 * the action stored for that field. The fixture puts one field on the shared application's screen;
 * each test installs the toolbar, reads it back through the field's accessory view, and triggers
 * the button or calls onDoneAction directly. The recorded field pointers then tell which action
 * ran and for which field.
 */
#include "platform/ui/UITestSupport.hpp"

#include "ui/components/TextField+DoneToolbar.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Screen.hpp>
#include <tessaline/platform/ui/Toolbar.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::BarButtonItem;
using platform::ui::TextField;
using platform::ui::Toolbar;

class DoneToolbarTest : public uitest::UITest {
protected:
    DoneToolbarTest() {
        platform::ui::Application::shared().setRootViewController(root_);
        root_->view()->addSubview(field_);
    }

    // The cast gives null when the field has no accessory view or one of another type, so a test
    // that dereferences the result must have called addDoneToolbar first.
    std::shared_ptr<Toolbar> toolbar() const {
        return std::dynamic_pointer_cast<Toolbar>(field_->inputAccessoryView());
    }
    /// The action of a call, recording the field it was given.
    std::function<void(TextField&)> recorder(std::vector<TextField*>& calls) {
        // The vector is captured by reference and must outlive every run of the action.
        return [&calls](TextField& field) { calls.push_back(&field); };
    }

    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    platform::ui::TextFieldPtr field_ = TextField::create({20, 100, 335, 40});
    testing::UIDriver driver_;
};

TEST_F(DoneToolbarTest, PutsACeriseProntoButtonAboveTheKeyboard) {
    addDoneToolbar(*field_, [](TextField&) {});

    auto bar = toolbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->barStyle(), platform::ui::BarStyle::defaultStyle);
    EXPECT_EQ(bar->tintColor(), Palette::cerise());
    EXPECT_EQ(bar->frame().size.height, Toolbar::height) << "sized to fit";
    ASSERT_EQ(bar->items().size(), 2u);
    EXPECT_TRUE(bar->items()[0]->isFlexibleSpace());
    EXPECT_EQ(bar->items()[1]->title(), "Pronto");
    EXPECT_EQ(bar->items()[1]->style(), BarButtonItem::Style::done);

    ASSERT_TRUE(field_->becomeFirstResponder());
    EXPECT_NE(driver_.dump().find("Pronto"), std::string::npos) << driver_.dump();
}

TEST_F(DoneToolbarTest, ProntoRunsTheStoredActionWithItsField) {
    std::vector<TextField*> calls;
    addDoneToolbar(*field_, recorder(calls));
    ASSERT_TRUE(field_->becomeFirstResponder());

    EXPECT_TRUE(driver_.tap(*toolbar()->items()[1]));
    EXPECT_EQ(calls, std::vector<TextField*>{field_.get()});
}

TEST_F(DoneToolbarTest, ASecondCallReplacesToolbarAndAction) {
    std::vector<TextField*> first, second;
    addDoneToolbar(*field_, recorder(first));
    // Holding the old toolbar keeps its address in use, so the pointer comparison below cannot
    // pass or fail through a reused address.
    auto old = toolbar();
    addDoneToolbar(*field_, recorder(second));
    ASSERT_NE(toolbar(), old);

    ASSERT_TRUE(field_->becomeFirstResponder());
    EXPECT_TRUE(driver_.tap(*toolbar()->items()[1]));
    onDoneAction(*field_);
    EXPECT_TRUE(first.empty());
    // One run comes from the tap and one from the direct onDoneAction call.
    EXPECT_EQ(second.size(), 2u);
}

TEST_F(DoneToolbarTest, WithoutAStoredActionDoneDoesNothing) {
    // Covers three ways in: no toolbar was ever added, a null action was stored, and the button of
    // that toolbar was pressed.
    onDoneAction(*field_);
    addDoneToolbar(*field_, nullptr);
    onDoneAction(*field_);
    toolbar()->items()[1]->perform();
    SUCCEED() << "nothing to run, nothing failed";
}

TEST_F(DoneToolbarTest, TheToolbarDoesNotKeepItsFieldAlive) {
    auto field = TextField::create();
    std::weak_ptr<TextField> weak = field;
    std::vector<TextField*> calls;
    addDoneToolbar(*field, recorder(calls));
    // The button is kept past the field's end, so it can still be performed once its field is
    // gone.
    auto done = std::dynamic_pointer_cast<Toolbar>(field->inputAccessoryView())->items()[1];
    field.reset();

    EXPECT_TRUE(weak.expired());
    done->perform();
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace tessaline
