/*
 * Drives a component view from both of its ends: a bare input reports upwards, and the component
 * and a recording delegate show what arrived. ComponentView::create makes the view the input's
 * owner, so a report goes from the input to the view, which stores it in the component. Validity
 * then travels on to the view's delegate, while text stops at the component. The view does not
 * keep its delegate alive, so the tests hold it themselves.
 */
#include <gtest/gtest.h>

#include "flow/base/ViewModel.hpp"
#include "ui/components/ComponentView.hpp"
#include "ui/formatter/NumberSequenceFormatter.hpp"

#include <tessaline/platform/ui/TextField.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::LayoutAttribute;
using platform::ui::LayoutRelation;

/// The least an input is: a field and the owner it reports to.
class PlainInput : public BasicInput {
public:
    // ComponentView::create supplies the owner later. Both report methods below use delegate()
    // without a null check, so wrap the input in a view that is still alive before calling them.
    PlainInput() : BasicInput(platform::ui::TextField::create()) {}

    // What an input does on a change and on a validation.
    void reportText(const std::string& text) { delegate()->inputValueChanged(*this, text); }
    void reportValidity(bool valid) { delegate()->inputValidationStatusChanged(*this, valid); }
};

// Keeps bare pointers in report order, for comparison only. A view that reports twice is listed
// twice, which is how repeated reports are counted.
class RecordingDelegate : public ComponentViewDelegate {
public:
    void validationChanged(ComponentView& view) override { reports.push_back(&view); }
    std::vector<const ComponentView*> reports;
};

TEST(ComponentViewTest, ItWrapsItsInputPinnedToEveryEdgeAndBecomesItsOwner) {
    auto input = std::make_shared<PlainInput>();
    auto component = Component::create("name");
    auto view = ComponentView::create(input, component);

    EXPECT_EQ(view->view(), input);
    EXPECT_EQ(view->component(), component);
    EXPECT_EQ(view->delegate(), nullptr);
    EXPECT_EQ(view->frame(), platform::ui::Rect{});
    EXPECT_EQ(view->subviews(), std::vector<platform::ui::ViewPtr>{input});
    // The view is compared as its InputDelegate base, since with several bases that part can have
    // another address than the view itself.
    EXPECT_EQ(input->delegate().get(), static_cast<InputDelegate*>(view.get()));

    // Gathering the constants by edge makes the order of the constraints irrelevant. A missing
    // edge, or a constraint on some other attribute such as height, changes the map and fails the
    // comparison.
    std::map<LayoutAttribute, double> pinned;
    for (const auto& constraint : input->constraints()) {
        EXPECT_EQ(constraint->secondItem(), view.get());
        EXPECT_EQ(constraint->secondAttribute(), constraint->firstAttribute());
        EXPECT_EQ(constraint->relation(), LayoutRelation::equal);
        EXPECT_EQ(constraint->multiplier(), 1);
        pinned[constraint->firstAttribute()] = constraint->constant();
    }
    EXPECT_EQ(pinned, (std::map<LayoutAttribute, double>{{LayoutAttribute::top, 0},
                                                         {LayoutAttribute::left, 0},
                                                         {LayoutAttribute::right, 0},
                                                         {LayoutAttribute::bottom, 0}}));
}

TEST(ComponentViewTest, EachReportedTextBecomesTheValueInItsTransportFormAndNobodyIsTold) {
    const auto digits = Formatter::type<NumberSequenceFormatter>();
    struct Case {
        const char* name;
        Formatter::Type formatter;
        std::string text;
        std::optional<std::string> value;
    };
    for (const auto& c : std::vector<Case>{
             {"no formatter keeps the text", nullptr, "Ana Souza", "Ana Souza"},
             {"no formatter keeps an empty text", nullptr, "", ""},
             {"the formatter's transport form", digits, "529.982.247-25", "52998224725"},
             {"a formatter that gives nothing", digits, "abc", std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        auto input = std::make_shared<PlainInput>();
        auto component = Component::create("field", c.formatter);
        auto view = ComponentView::create(input, component);
        auto delegate = std::make_shared<RecordingDelegate>();
        view->setDelegate(delegate);

        // This first text leaves a value behind, so the rows that expect an empty text or no value
        // prove that the second report replaces the old value. It contains a digit so that the
        // digit formatter has something to keep as well.
        input->reportText("stale 1");
        input->reportText(c.text);
        EXPECT_EQ(component->value(), c.value);
        // A change of text does not validate anything by itself: PlainInput reports validity only
        // when told to, so the component still has none.
        EXPECT_EQ(component->isValid(), std::nullopt);
        EXPECT_TRUE(delegate->reports.empty());
        // A value that is absent leaves the key out of the request body.
        EXPECT_EQ(ViewModel::createParam({component}).contains("field"), c.value.has_value());
    }
}

TEST(ComponentViewTest, EachValidityIsStoredAndReachesTheDelegateOnlyWhileItLives) {
    auto input = std::make_shared<PlainInput>();
    auto component = Component::create("name");
    auto view = ComponentView::create(input, component);
    auto delegate = std::make_shared<RecordingDelegate>();
    view->setDelegate(delegate);

    input->reportValidity(false);
    EXPECT_EQ(component->isValid(), false);
    input->reportValidity(false);
    EXPECT_EQ(delegate->reports, (std::vector<const ComponentView*>{view.get(), view.get()}))
        << "reported every time, also when unchanged";

    // Without its delegate the view still records; only the report is lost.
    delegate.reset();
    input->reportValidity(true);
    input->reportText("Ana Souza");
    // The last validity stored with the delegate alive was false, so true must come from the
    // report made after it was gone.
    EXPECT_EQ(component->isValid(), true);
    EXPECT_EQ(component->value(), "Ana Souza");
}

TEST(ComponentViewTest, AViewWithoutOwnersFreesItsInputAndKeepsNotItsDelegate) {
    std::weak_ptr<ComponentView> weakView;
    std::weak_ptr<BasicInput> weakInput;
    auto delegate = std::make_shared<RecordingDelegate>();
    auto component = Component::create("name");
    {
        // The inner scope holds the only outside owners of the view and the input. The view owns
        // the input and is also its delegate, so if that way back were an owning pointer too, the
        // two would keep each other alive past the closing brace.
        auto input = std::make_shared<PlainInput>();
        auto view = ComponentView::create(input, component);
        view->setDelegate(delegate);
        weakView = view;
        weakInput = input;
    }
    EXPECT_TRUE(weakView.expired());
    EXPECT_TRUE(weakInput.expired());
    // The one remaining use is this test's own pointer; the same goes for the component below.
    EXPECT_EQ(delegate.use_count(), 1);
    EXPECT_EQ(component.use_count(), 1);
}

// The statement runs in a child process, so its abort does not end the test run, and the text is
// matched against what the child wrote to its error stream.
TEST(ComponentViewDeathTest, AViewNeedsBothItsInputAndItsComponent) {
    EXPECT_DEATH(ComponentView::create(nullptr, Component::create("cpf")),
                 "A component view needs its input and its component");
}

} // namespace
} // namespace tessaline
