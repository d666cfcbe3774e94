#include "UITestSupport.hpp"

#include <platform/NotificationCenter.hpp>

namespace {

using namespace platform::ui;

class ApplicationTest : public uitest::UITest {};

TEST_F(ApplicationTest, StateChangesPostForegroundAndBackgroundNotifications) {
    std::vector<std::string> posted;
    auto& center = platform::NotificationCenter::defaultCenter();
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

} // namespace
