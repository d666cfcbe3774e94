/*
 * Checks how a view controller hands out its root view as a custom type, and which texts a view
 * configuration reports. The controller tests wrap a root view in a small templated screen and ask
 * for it by type, once with a matching view and twice with a plain one. The configuration tests
 * read a nearly empty configuration and the leave dialog's, and compare the texts by value.
 */
#include <gtest/gtest.h>

#include "flow/base/CustomViewController.hpp"
#include "flow/base/SlidableViewController.hpp"
#include "flow/navigation/CancelMessageViewConfiguration.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/message/MessageView.hpp"
#include "ui/message/ViewConfiguration.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {
namespace {

/// What the two layouts of a screen both adopt.
class FormView {
public:
    virtual ~FormView() = default;
};
// Joins two bases that know nothing of each other, so its FormView part may sit at another address
// than its View part.
class FormViewReduced : public platform::ui::View, public FormView {};

/// Installs whichever root view it is given.
template <class Custom>
class Screen : public SlidableViewController, public CustomViewController<Custom> {
public:
    explicit Screen(platform::ui::ViewPtr root) : root_(std::move(root)) {}
    // The tests never call this themselves: root_ reaches the controller only because customView()
    // leads to the view being loaded.
    void loadView() override { setView(root_); }

private:
    platform::ui::ViewPtr root_;
};

TEST(CustomViewControllerTest, AnswersItsRootViewAsItsOwnType) {
    auto reduced = std::make_shared<FormViewReduced>();
    auto screen = std::make_shared<Screen<FormView>>(reduced);
    // The cast moves the pointer to the FormView base, the address customView() has to answer
    // with.
    EXPECT_EQ(screen->customView().get(), static_cast<FormView*>(reduced.get()));
}

TEST(CustomViewControllerDeathTest, ARootViewOfAnotherTypeStopsTheProcess) {
    // The statement runs in a child process, so its end does not take the test run along. The text
    // is a pattern searched for in what the child writes to stderr.
    EXPECT_DEATH(std::make_shared<Screen<MessageView>>(platform::ui::View::create())->customView(),
                 "Expected this view controller's view to be of type MessageView but got View");
    // FormView is no View itself, so the check and its message must also work for a type outside
    // the view hierarchy.
    EXPECT_DEATH(std::make_shared<Screen<FormView>>(platform::ui::View::create())->customView(),
                 "Expected this view controller's view to be of type FormView but got View");
}

TEST(ViewConfigurationTest, ATextAScreenDoesNotGiveIsEmpty) {
    // Overrides the title alone, so the other getters answer with the base class's defaults.
    struct TitleOnly final : ViewConfiguration {
        std::string title() const override { return "Cartões"; }
    } configuration;
    EXPECT_EQ(configuration.title(), "Cartões");
    EXPECT_EQ(configuration.body(), platform::ui::AttributedString(""));
    for (const auto& text :
         {configuration.primaryButtonTitle(), configuration.primaryButtonLoading(),
          configuration.primaryButtonSuccess(), configuration.secondaryButtonTitle(),
          configuration.secondaryButtonLoading(), configuration.secondaryButtonSuccess()})
        EXPECT_EQ(text, "");
}

TEST(ViewConfigurationTest, TheLeaveDialogSaysWhatItsKeysSay) {
    const CancelMessageViewConfiguration leave;
    EXPECT_EQ(leave.title(), Localization::cancelTitle());
    EXPECT_EQ(leave.body(), platform::ui::AttributedString(Localization::cancelBody()));
    EXPECT_EQ(leave.primaryButtonTitle(), Localization::cancelPrimaryButtonTitle());
    EXPECT_EQ(leave.secondaryButtonTitle(), Localization::cancelSecondaryButtonTitle());
    EXPECT_EQ(leave.primaryButtonLoading(), "");
    EXPECT_EQ(leave.secondaryButtonSuccess(), "");
    ASSERT_TRUE(leave.image());
    EXPECT_EQ(leave.image()->name(), "icoSair");
}

} // namespace
} // namespace tessaline
