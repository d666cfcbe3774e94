#pragma once

#include <tessaline/platform/ui/AlertController.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/BarButtonItem.hpp>
#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/NavigationBar.hpp>
#include <tessaline/platform/ui/TableView.hpp>
#include <tessaline/platform/ui/TextField.hpp>
#include <tessaline/platform/ui/View.hpp>
#include <tessaline/platform/ui/Window.hpp>
#include <tessaline/platform/web/WebView.hpp>

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

namespace tessaline::testing {

/// Drives the headless screen as a person would: finds what is visible, taps it, swipes from an
/// edge and reads the screen back as text. Only visible views count (in the window, not hidden,
/// not transparent); taps reach only the front layer (what the topmost presentation shows).
class UIDriver {
public:
    /// Drives the application's window.
    UIDriver();
    explicit UIDriver(platform::ui::Window& window) : window_(&window) {}

    // Finding: visible views, in screen order (back to front, depth first).
    std::vector<platform::ui::ViewPtr>
    findAll(const std::function<bool(const platform::ui::View&)>& predicate) const;
    template <class T> std::vector<std::shared_ptr<T>> findAll() const {
        std::vector<std::shared_ptr<T>> found;
        for (auto& view : findAll(
                 [](const platform::ui::View& v) { return dynamic_cast<const T*>(&v) != nullptr; }))
            found.push_back(std::dynamic_pointer_cast<T>(view));
        return found;
    }
    /// The frontmost visible view of the type, or none.
    template <class T> std::shared_ptr<T> find() const {
        auto all = findAll<T>();
        return all.empty() ? nullptr : all.back();
    }
    /// Visible views that show exactly this text (a label's text, a button's title).
    std::vector<platform::ui::ViewPtr> findByText(const std::string& text) const;
    /// The frontmost of them, or none.
    platform::ui::ViewPtr findText(const std::string& text) const;

    // Acting. Each answers whether the tap reached its target.
    /// Taps the view where it is: the window it is in (the key window or the keyboard's) sends
    /// the tap to it.
    bool tap(platform::ui::View& view);
    /// Taps a point of the screen, hit-tested on the frames as they are (no solver runs): the
    /// keyboard window first where it shows something under the point, else the key window.
    bool tap(platform::ui::Point point);
    /// Puts a finger down on an enabled, reachable control: it is highlighted and sends
    /// touch-down. Answers whether it was pressed.
    bool press(platform::ui::Control& control);
    /// Lifts the finger from a pressed control: it is no longer highlighted and, still enabled,
    /// sends touch-up-inside. Answers whether it was pressed.
    bool release(platform::ui::Control& control);
    /// Taps the frontmost visible view that shows the text.
    bool tap(const std::string& text);
    /// Taps a bar button item shown as the left or right item of a visible navigation bar, or
    /// as an item of a visible toolbar (the one above the keyboard).
    bool tap(platform::ui::BarButtonItem& item);
    /// Taps a row of the table where it is, once a layout pass has put the rows on screen. A
    /// row that is not on screen is not tapped and is reported to the failure reporter, at the
    /// caller's line.
    bool tapRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath,
                std::source_location where = std::source_location::current());
    /// Taps the back control of the frontmost visible navigation bar.
    bool tapBackButton();
    /// Taps the action button of the frontmost visible alert.
    bool tapAlertAction(const std::string& title);
    /// Taps a link of the page shown (see shownPage()): the first whose text is `link`, else the
    /// first whose address is. Its web view then starts a linkActivated navigation to the link's
    /// address, which its delegate decides on, as simulateNavigation does. A link that is not on
    /// the page shown, or no page shown, activates nothing and is reported to the failure
    /// reporter with the page's links, at the caller's line. Answers whether a link was tapped.
    bool activateLink(const std::string& link,
                      std::source_location where = std::source_location::current());

    // Typing into the first responder, as on the keyboard in use. Each answers false when no
    // text field is first responder; the system keyboard's keys (type, backspace, return) also
    // when the field shows an input view of its own instead, whose keys are tapped as views.
    /// One typed edit per character (user-perceived) at the cursor, over the selection.
    bool type(const std::string& text);
    /// The system keyboard's delete key: one edit; asks nothing of an empty field.
    bool backspace();
    /// Pastes the text as one edit at the cursor, over the selection (any keyboard).
    bool paste(const std::string& text);
    /// The return key; answers the field's answer (false without a first responder).
    bool pressReturn();
    /// The field's clear button.
    bool clearText();
    /// The text field that is first responder, or none.
    platform::ui::TextFieldPtr firstResponder() const;

    enum class SwipeEnd { ended, cancelled, stillMoving };
    /// Swipes in from a screen edge: the frontmost enabled edge recogniser for that edge on a
    /// visible view goes through began and changed, then ends as asked.
    bool edgeSwipe(platform::ui::RectEdge edge, SwipeEnd end = SwipeEnd::ended);

    // Reading.
    /// The topmost controller presented over the application's root, or none.
    std::shared_ptr<platform::ui::ViewController> presentedController() const;
    /// The alert whose view is visible in front, or none.
    std::shared_ptr<platform::ui::AlertController> visibleAlert() const;
    /// The frontmost visible navigation bar, or none.
    std::shared_ptr<platform::ui::NavigationBar> navigationBar() const;
    /// The web view whose page a tap would reach: the frontmost visible one in front (not under
    /// an alert or a presented screen) that shows a document; none otherwise.
    std::shared_ptr<platform::web::WebView> shownPage() const;

    /// Receives what a test asked of the driver that cannot be done as asked, with the line
    /// that asked. The kit's tests report it as a test failure; by default it is written to the
    /// standard error.
    using FailureReporter =
        std::function<void(const std::string& message, std::source_location where)>;
    /// Puts the reporter in place for every driver (none restores the default). Main thread.
    static void setFailureReporter(FailureReporter reporter);

    /// The visible screen as indented text, one view a line: its type, its text in quotes, its
    /// facts in brackets ("Button \"OK\" [disabled]"). A layout pass runs first, so the dump
    /// shows what layoutSubviews() sets: a table's section headers and the rows on screen in
    /// reading order, then its footer; a row marks its check mark and its selection. Hidden views
    /// and their subviews are left out, so is a button's own title label and image view (a button
    /// showing only an image names it); a navigation bar lists its items and its title view. A text
    /// field shows its text (a secure one a bullet per character) and marks the first responder;
    /// the keyboard in use and its accessory follow the window, under a "Keyboard" line.
    std::string dump() const;

private:
    /// The keyboard window's container while a keyboard shows, else none.
    platform::ui::View* keyboardLayer() const;

    platform::ui::Window* window_;
    std::vector<std::weak_ptr<platform::ui::View>> pressed_;
};

} // namespace tessaline::testing
