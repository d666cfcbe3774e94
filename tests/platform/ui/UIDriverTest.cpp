/*
 * Checks UIDriver, which acts on the app as a user would and describes what is on screen. The
 * tests put a view controller at the root, then tap, type, press or follow links through the
 * driver, and compare its answers with what the views, delegates and actions recorded. Typing and
 * keyboard tests share a fixture with one field, whose delegate counts the edits it is asked
 * about. Keys go to the first responder, so a field has to be focused before the driver can type.
 */
#include "UITestSupport.hpp"

#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/net/URLRequest.hpp>
#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/TextField.hpp>
#include <tessaline/platform/ui/Toolbar.hpp>
#include <tessaline/platform/web/WebView.hpp>
#include <tessaline/testing/FakeServer.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <gtest/gtest-spi.h>

namespace {

using namespace tessaline::platform::ui;
using tessaline::testing::UIDriver;

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class UIDriverTest : public uitest::UITest {};

TEST_F(UIDriverTest, DumpsTheVisibleScreen) {
    auto screen = ViewController::create();
    screen->setTitle("Pagamento");
    auto info = BarButtonItem::create(Image::make("icoInfoNavbar", {24, 24}));
    screen->navigationItem().setRightBarButtonItem(info);
    auto logo = ImageView::create(Image::make("logoZembrio", {200, 20}));
    screen->navigationItem().setTitleView(logo);

    auto title = Label::create();
    title->setText("Revise sua compra");
    auto secret = Label::create();
    secret->setText("escondido");
    // Hidden on purpose: the label must be absent from the dump and from the text search below.
    secret->setHidden(true);
    auto pay = Button::create();
    pay->setTitle("Pagar", ControlState::normal);
    pay->setEnabled(false);
    auto stack = StackView::create({title, secret, pay});
    stack->setAxis(LayoutAxis::vertical);
    screen->view()->addSubview(stack);

    auto navigation = NavigationController::create(screen);
    Application::shared().setRootViewController(navigation);

    UIDriver driver;
    // Each level is indented by two spaces. The bar comes after the screen's view, its title and
    // right item are printed in its brackets, and the title view is listed as its child. The
    // hidden label has no line at all.
    EXPECT_EQ(driver.dump(), "Window\n"
                             "  View\n"
                             "    View\n"
                             "      StackView\n"
                             "        Label \"Revise sua compra\"\n"
                             "        Button \"Pagar\" [disabled]\n"
                             "    NavigationBar [translucent, title=\"Pagamento\", "
                             "right=BarButtonItem(image=icoInfoNavbar)]\n"
                             "      ImageView [image=logoZembrio]\n");
    EXPECT_EQ(driver.find<Button>(), pay);
    EXPECT_TRUE(driver.findByText("escondido").empty());
}

TEST_F(UIDriverTest, TapsBarItemsOnlyWhileTheirBarShowsThem) {
    auto first = ViewController::create();
    int infoTaps = 0;
    auto info = BarButtonItem::create("Ajuda", BarButtonItem::Style::plain, [&] { ++infoTaps; });
    first->navigationItem().setRightBarButtonItem(info);
    auto navigation = NavigationController::create(first);
    Application::shared().setRootViewController(navigation);

    UIDriver driver;
    EXPECT_TRUE(driver.tap(*info));
    EXPECT_EQ(infoTaps, 1);
    EXPECT_FALSE(driver.tapBackButton()); // one screen: no back control

    // The new screen has no items of its own, so the bar stops showing the first screen's item
    // although that item still exists.
    navigation->pushViewController(ViewController::create(), false);
    EXPECT_FALSE(driver.tap(*info)); // no longer on the bar
    EXPECT_EQ(infoTaps, 1);
    EXPECT_TRUE(driver.tapBackButton());
    // Going back is a transition on the test's clock, so its full duration has to pass before the
    // stack is checked.
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), first);
}

/// A screen with a field, for typing through the driver.
class UIDriverTypingTest : public uitest::UITest {
protected:
    /// Counts the edits it is asked about, and allows them.
    struct EditCounter : tessaline::platform::ui::TextFieldDelegate {
        int asked = 0;
        // Optional hook that runs while the edit is still only proposed, so the field's text does
        // not yet contain the new character. Left empty, it is skipped.
        std::function<void(TextField&)> afterAsked;
        // Claims just the one operation that the counter handles.
        bool implements(Operation operation) const override {
            return operation == Operation::shouldChangeCharacters;
        }
        bool textFieldShouldChangeCharacters(TextField& field, tessaline::platform::UTF16Range,
                                             const std::string&) override {
            ++asked;
            if (afterAsked)
                afterAsked(field);
            return true;
        }
    };

    void SetUp() override {
        Application::shared().setRootViewController(root_);
        field_->setDelegate(counter_);
        root_->view()->addSubview(field_);
    }

    std::shared_ptr<ViewController> root_ = ViewController::create();
    TextFieldPtr field_ = TextField::create({0, 100, 300, 40});
    std::shared_ptr<EditCounter> counter_ = std::make_shared<EditCounter>();
    UIDriver driver_;
};

TEST_F(UIDriverTypingTest, TypesIntoTheFirstResponderOneEditPerCharacter) {
    // Nothing has focus yet, so every kind of key input fails and no edit is proposed.
    EXPECT_FALSE(driver_.type("1"));
    EXPECT_FALSE(driver_.paste("1"));
    EXPECT_FALSE(driver_.backspace());
    EXPECT_FALSE(driver_.pressReturn());
    EXPECT_FALSE(driver_.clearText());
    EXPECT_EQ(driver_.firstResponder(), nullptr);

    ASSERT_TRUE(driver_.tap(*field_));
    EXPECT_EQ(driver_.firstResponder(), field_);
    EXPECT_TRUE(driver_.type("1😀e\u0301"));
    // Three characters, not code points or UTF-16 units: the digit, the emoji (two units) and the
    // letter with its combining accent (two code points) are one edit each.
    EXPECT_EQ(counter_->asked, 3);
    EXPECT_EQ(field_->text(), "1😀e\u0301");
    EXPECT_TRUE(driver_.backspace());
    // One backspace removes the letter together with its accent.
    EXPECT_EQ(field_->text(), "1😀");
    EXPECT_TRUE(driver_.paste("abc"));
    // The backspace was the fourth edit. The paste is the fifth, a single one for all three
    // letters.
    EXPECT_EQ(counter_->asked, 5);
    EXPECT_EQ(field_->text(), "1😀abc");
    EXPECT_TRUE(driver_.pressReturn());
    EXPECT_TRUE(driver_.clearText());
    EXPECT_EQ(field_->text(), "");
    // Still answers true, because a focused field received the key. The count stays at 5, which
    // also shows that clearText did not ask the delegate.
    EXPECT_TRUE(driver_.backspace()); // asks nothing of the empty field
    EXPECT_EQ(counter_->asked, 5);
}

TEST_F(UIDriverTypingTest, KeysGoWhereverFocusHasMoved) {
    auto next = TextField::create({0, 200, 300, 40});
    root_->view()->addSubview(next);
    // The hook runs before the edit lands, so a length of 1 means that the second key is arriving.
    // Focus moves at that moment, but the edit was proposed to the first field and is allowed, so
    // "2" still lands there.
    counter_->afterAsked = [&](TextField& field) {
        if (tessaline::platform::utf16Length(field.text()) ==
            1) // the second key completes the field
            next->becomeFirstResponder();
    };
    ASSERT_TRUE(driver_.tap(*field_));
    // The driver has to look up the first responder again for each key; had it kept the field it
    // started with, all four digits would end up there.
    EXPECT_TRUE(driver_.type("1234"));
    EXPECT_EQ(field_->text(), "12");
    EXPECT_EQ(next->text(), "34");
}

TEST_F(UIDriverTypingTest, AFieldWithAnInputViewTakesOnlyPastesFromTheSystemKeyboard) {
    // Only the height matters here: on a screen 667 high, the keypad takes y from 487 to 667.
    auto keypad = View::create({0, 0, 0, 180});
    auto key = Button::create();
    key->setFrame({0, 0, 100, 60});
    key->setTitle("1", ControlState::normal);
    int keyTaps = 0;
    key->addAction([&] { ++keyTaps; });
    keypad->addSubview(key);
    field_->setInputView(keypad);
    // A button of the screen lies under the keypad's key.
    auto under = Button::create();
    // The same place on the screen as the key: y from 487 to 547.
    under->setFrame({0, 667 - 180, 100, 60});
    int underTaps = 0;
    under->addAction([&] { ++underTaps; });
    root_->view()->addSubview(under);
    ASSERT_TRUE(driver_.tap(*field_));

    // The custom input view replaces the system keyboard, so there are no system keys to type
    // with. Pasting does not need them and still works.
    EXPECT_FALSE(driver_.type("1"));
    EXPECT_FALSE(driver_.backspace());
    EXPECT_FALSE(driver_.pressReturn());
    EXPECT_TRUE(driver_.paste("12"));
    EXPECT_EQ(field_->text(), "12");

    // The keypad's keys are found and tapped like the screen's, the keyboard first.
    EXPECT_EQ(driver_.findText("1"), key);
    EXPECT_TRUE(driver_.tap("1"));
    // This y is 497, 10 points into both the key and the button beneath it. The keyboard lies in
    // front, so the key takes the tap.
    EXPECT_TRUE(driver_.tap(Point{10, 667 - 170}));
    EXPECT_EQ(keyTaps, 2);
    EXPECT_EQ(underTaps, 0);
    EXPECT_TRUE(driver_.tap(Point{10, 110})); // above the keyboard: the screen's field
    field_->resignFirstResponder();
    // With focus gone the keypad is gone too, and the same point now reaches the button of the
    // screen.
    EXPECT_TRUE(driver_.tap(Point{10, 667 - 170}));
    EXPECT_EQ(underTaps, 1);
    EXPECT_EQ(driver_.findText("1"), nullptr);
}

TEST_F(UIDriverTypingTest, TapsTheItemsOfTheToolbarAboveTheKeyboard) {
    int done = 0;
    auto pronto = BarButtonItem::create("Pronto", BarButtonItem::Style::done, [&] { ++done; });
    auto space = BarButtonItem::create(BarButtonItem::SystemItem::flexibleSpace);
    auto toolbar = Toolbar::create();
    toolbar->setItems({space, pronto});
    toolbar->sizeToFit();
    // Fitting gives the bar the screen's width and its fixed height, although it has not been
    // attached to anything yet.
    EXPECT_EQ(toolbar->frame(), (Rect{0, 0, 375, Toolbar::height}));
    field_->setInputAccessoryView(toolbar);

    EXPECT_FALSE(driver_.tap(*pronto)); // no keyboard yet
    ASSERT_TRUE(driver_.tap(*field_));
    // A flexible space only takes up room and can't be tapped, even while its bar is showing.
    EXPECT_FALSE(driver_.tap(*space));
    EXPECT_TRUE(driver_.tap(*pronto));
    EXPECT_EQ(done, 1);
    pronto->setEnabled(false);
    // A disabled item answers false, unlike a disabled button on the screen, which swallows the
    // tap and answers true.
    EXPECT_FALSE(driver_.tap(*pronto));
    EXPECT_EQ(done, 1);
}

TEST_F(UIDriverTypingTest, DumpsTheLaidOutScreenTheFocusAndTheKeyboardButNoSecret) {
    // Its label gets its text only in layoutSubviews, so the text can show up in a dump only if
    // layout ran first.
    struct Titled : View {
        LabelPtr label = Label::create();
        Titled() { addSubview(label); }
        void layoutSubviews() override { label->setText("laid out"); }
    };
    root_->view()->addSubview(std::make_shared<Titled>());
    auto password = TextField::create();
    password->setSecureTextEntry(true);
    password->setText("s3nha");
    root_->view()->addSubview(password);
    auto close = Button::create();
    close->setImage(Image::make("icoClose", {24, 24}), ControlState::normal);
    root_->view()->addSubview(close);
    field_->setAttributedPlaceholder(AttributedString("E-mail"));
    field_->setKeyboardType(KeyboardType::emailAddress);
    field_->setReturnKeyType(ReturnKeyType::next);
    auto toolbar = Toolbar::create();
    toolbar->setItems({BarButtonItem::create(BarButtonItem::SystemItem::flexibleSpace),
                       BarButtonItem::create("Pronto", BarButtonItem::Style::done)});
    toolbar->sizeToFit();
    password->setInputAccessoryView(toolbar);

    // Nothing has focus, so there is no keyboard section. The secure field shows one bullet for
    // each of its five characters.
    EXPECT_EQ(driver_.dump(), "Window\n"
                              "  View\n"
                              "    TextField [placeholder=E-mail]\n"
                              "    Titled\n"
                              "      Label \"laid out\"\n"
                              "    TextField \"•••••\" [secure]\n"
                              "    Button [image=icoClose]\n");
    // Focus adds a mark to the field's line and a keyboard section with the field's own keyboard
    // type and return key.
    ASSERT_TRUE(field_->becomeFirstResponder());
    EXPECT_EQ(driver_.dump(), "Window\n"
                              "  View\n"
                              "    TextField [placeholder=E-mail, first responder]\n"
                              "    Titled\n"
                              "      Label \"laid out\"\n"
                              "    TextField \"•••••\" [secure]\n"
                              "    Button [image=icoClose]\n"
                              "Keyboard\n"
                              "  SystemKeyboard [emailAddress, return=next]\n");
    ASSERT_TRUE(password->becomeFirstResponder());
    const auto dump = driver_.dump();
    // Only the parts that moved with the focus are compared here. The keyboard now has the
    // password field's default settings, and the toolbar lists "Pronto" but not the flexible
    // space.
    EXPECT_NE(dump.find("    TextField \"•••••\" [secure, first responder]\n"), std::string::npos);
    EXPECT_NE(dump.find("Keyboard\n"
                        "  SystemKeyboard [default, return=default]\n"
                        "  Toolbar [BarButtonItem(\"Pronto\")]\n"),
              std::string::npos);
    // Searches the whole dump, so the password may not appear in the keyboard section either.
    EXPECT_EQ(dump.find("s3nha"), std::string::npos);
    // The toolbar is not in the screen's tree, so finding it shows that the search covers the
    // keyboard as well.
    EXPECT_TRUE(driver_.find<Toolbar>());
}

TEST_F(UIDriverTest, PressHighlightsAControlUntilReleased) {
    // Records each highlight change and passes it on to Button, so that isHighlighted keeps
    // working while the sequence is checked.
    struct Recorded : Button {
        std::vector<bool> highlights;
        void setHighlighted(bool highlighted) override {
            highlights.push_back(highlighted);
            Button::setHighlighted(highlighted);
        }
    };
    auto root = ViewController::create();
    Application::shared().setRootViewController(root);
    auto key = std::make_shared<Recorded>();
    root->view()->addSubview(key);
    std::vector<std::string> events;
    key->addAction([&] { events.push_back("down"); }, ControlEvent::touchDown);
    key->addAction([&] { events.push_back("up"); }, ControlEvent::touchUpInside);

    UIDriver driver;
    // A release needs a press before it. The same call fails again further down, once the press
    // has been used up.
    EXPECT_FALSE(driver.release(*key)); // never pressed
    EXPECT_TRUE(driver.press(*key));
    EXPECT_TRUE(key->isHighlighted());
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(driver.release(*key));
    EXPECT_FALSE(key->isHighlighted());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    // Exactly one change each way: a repeated highlight would show up here, though isHighlighted
    // would not reveal it.
    EXPECT_EQ(key->highlights, (std::vector<bool>{true, false}));
    EXPECT_FALSE(driver.release(*key));

    // Disabled while down: the finger lifts without touch-up-inside.
    ASSERT_TRUE(driver.press(*key));
    key->setEnabled(false);
    // The press is still pending, so the release succeeds and clears the highlight, but the
    // disabled button sends no "up".
    EXPECT_TRUE(driver.release(*key));
    EXPECT_FALSE(key->isHighlighted());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down"}));
    EXPECT_FALSE(driver.press(*key)); // disabled
    key->setEnabled(true);
    key->setHidden(true);
    EXPECT_FALSE(driver.press(*key));
    // Two "down" and one "up": neither of the refused presses, on the disabled or on the hidden
    // button, sent anything.
    EXPECT_EQ(events.size(), 3u);
}

/// Notes each link activation it is asked about and cancels it, so the page stays.
struct LinkRecorder : tessaline::platform::web::WebNavigationDelegate {
    std::vector<std::string> tapped;
    void webViewDecidePolicyFor(tessaline::platform::web::WebView&,
                                const tessaline::platform::web::NavigationAction& action,
                                DecisionHandler decisionHandler) override {
        // Loads that no link started must be allowed, or the test's own page would never appear.
        // Each path answers the handler exactly once.
        if (action.navigationType != tessaline::platform::web::NavigationType::linkActivated) {
            decisionHandler(tessaline::platform::web::NavigationActionPolicy::allow);
            return;
        }
        tapped.push_back(action.request.url.absoluteString());
        decisionHandler(tessaline::platform::web::NavigationActionPolicy::cancel);
    }
};

TEST_F(UIDriverTest, TapsALinkOfThePageShownByItsTextOrItsAddressAndFailsOnAnyOther) {
    tessaline::testing::FakeServer server;
    // The first link is relative to the page and resolves to site/terms; the second starts at the
    // root and resolves to help. The escaped ampersand must be matched as the plain character a
    // reader sees.
    server.on("GET", "/site/page",
              tessaline::testing::FakeServer::Answer{
                  .body = R"(<a href="terms">Termos &amp; uso</a> <a href="/help?a=1">Ajuda</a>)",
                  .headers = {{"Content-Type", "text/html"}}});
    // The paths are passed without a leading slash because the base address already ends with one.
    const auto at = [&](const std::string& path) { return server.baseURL() + path; };
    auto root = ViewController::create();
    Application::shared().setRootViewController(root);
    auto webView = tessaline::platform::web::WebView::create();
    auto recorder = std::make_shared<LinkRecorder>();
    webView->setNavigationDelegate(recorder);
    root->view()->addSubview(webView);
    UIDriver driver;

    // The macro expects exactly one failure containing this text. The driver has to report that
    // failure itself and also return false, since a true result would make the inner check fail as
    // a second one.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(driver.activateLink("Ajuda")),
                            "No page is shown to tap the link \"Ajuda\" on");
    webView->load(
        tessaline::platform::net::URLRequest(*tessaline::platform::URL::parse(at("site/page"))));
    // Loading goes on after load() returns, so the main loop has to run until it ends; giving up
    // at the limit stops the test here.
    ASSERT_TRUE(
        tessaline::platform::MainLoop::main().runUntil([&] { return !webView->isLoading(); }, 10));
    EXPECT_EQ(driver.shownPage(), webView);

    EXPECT_TRUE(driver.activateLink("Termos & uso"));
    // The address is matched in its resolved form, not as it is written in the page. The first
    // link was cancelled, so the same page is still there to search.
    EXPECT_TRUE(driver.activateLink(at("help?a=1")));
    EXPECT_EQ(recorder->tapped, (std::vector<std::string>{at("site/terms"), at("help?a=1")}));

    // The message names the page and lists each link with its visible text and resolved address,
    // so a wrong name can be put right from the test's output alone.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(driver.activateLink("Nada")),
                            "No link \"Nada\" on the page shown (" + at("site/page") +
                                "); its links:\n"
                                "  \"Termos & uso\" -> " +
                                at("site/terms") +
                                "\n"
                                "  \"Ajuda\" -> " +
                                at("help?a=1"));
    // A hidden page takes no taps.
    webView->setHidden(true);
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(driver.activateLink("Ajuda")), "No page is shown");
    // Neither failed attempt reached the delegate, so only the two real taps are recorded.
    EXPECT_EQ(recorder->tapped.size(), 2u);
}

} // namespace
