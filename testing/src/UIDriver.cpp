/*
 * Acts on the interface as a user would: it searches the view tree, sends taps, presses, swipes
 * and keys, and prints what is shown. Searches walk the main window and then the keyboard's front
 * layer, skipping what is not shown, and the lookups built on them mostly take the last match.
 * Actions return false when their target cannot be used; a missing row or link is also passed to
 * the failure reporter. Presses are remembered as weak references until they are released.
 */
#include "tessaline/testing/UIDriver.hpp"

#include <tessaline/platform/TextCharacters.hpp>
#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/Toolbar.hpp>

#include <algorithm>
#include <iostream>
#include <string>

namespace tessaline::testing {

namespace ui = platform::ui;

namespace {

// Judges the view alone, not its ancestors; the tree walks cover those by not entering a view that
// fails here. An alpha of exactly 0.01 still counts as shown.
bool shown(const ui::View& view) {
    return !view.isHidden() && view.alpha() >= 0.01;
}

// A button's own label and image view show what the button shows; they are not listed.
bool isButtonPart(const ui::View& view) {
    auto* button = dynamic_cast<const ui::Button*>(view.superview());
    return button && (&view == button->titleLabel().get() || &view == button->imageView().get());
}

// Adds a parent before its subviews and goes on below a match, so a view and its descendant can
// both be found. A view that is not shown hides its whole subtree.
void collect(const ui::ViewPtr& view, const std::function<bool(const ui::View&)>& predicate,
             std::vector<ui::ViewPtr>& into) {
    if (!shown(*view) || isButtonPart(*view))
        return;
    if (predicate(*view))
        into.push_back(view);
    for (const auto& subview : view->subviews())
        collect(subview, predicate, into);
}

// A view of type Label with text Pay and attributes a and b gives: Label "Pay" [a, b]. Parts
// without content are left out.
std::string line(const ui::View& view) {
    std::string text = view.typeName();
    if (auto shownText = view.debugText())
        text += " \"" + *shownText + "\"";
    auto attributes = view.debugAttributes();
    if (!attributes.empty()) {
        text += " [";
        for (std::size_t i = 0; i < attributes.size(); ++i)
            text += (i ? ", " : "") + attributes[i];
        text += "]";
    }
    return text;
}

void dumpView(const ui::View& view, int depth, std::string& out) {
    if (!shown(view) || isButtonPart(view))
        return;
    out += std::string(std::size_t(depth) * 2, ' ') + line(view) + "\n";
    // The title view is reached through the bar's top item and printed one level below the bar,
    // ahead of its subviews.
    if (auto* bar = dynamic_cast<const ui::NavigationBar*>(&view))
        if (auto* item = bar->topItem(); item && item->titleView())
            dumpView(*item->titleView(), depth + 1, out);
    for (const auto& subview : view.subviews())
        dumpView(*subview, depth + 1, out);
}

// One reporter serves all drivers. It is a local static, so it exists by the first call, and it
// stays empty until a test sets it.
UIDriver::FailureReporter& failureReporter() {
    static UIDriver::FailureReporter reporter;
    return reporter;
}

void reportFailure(const std::string& message, std::source_location where) {
    if (const auto& reporter = failureReporter())
        reporter(message, where);
    else
        std::cerr << where.file_name() << ":" << where.line() << ": " << message << "\n";
}

} // namespace

UIDriver::UIDriver() : window_(&ui::Application::shared().window()) {}

void UIDriver::setFailureReporter(FailureReporter reporter) {
    failureReporter() = std::move(reporter);
}

// Null while there is no keyboard view, so callers then leave the keyboard window out.
ui::View* UIDriver::keyboardLayer() const {
    auto& application = ui::Application::shared();
    return application.keyboardView() ? application.keyboardWindow().frontLayer() : nullptr;
}

// Keyboard views come after those of the main window, so a caller that takes the last match
// prefers the keyboard. The windows themselves are not offered to the predicate.
std::vector<ui::ViewPtr>
UIDriver::findAll(const std::function<bool(const ui::View&)>& predicate) const {
    std::vector<ui::ViewPtr> found;
    for (const auto& subview : window_->subviews())
        collect(subview, predicate, found);
    if (auto* keyboard = keyboardLayer())
        for (const auto& subview : keyboard->subviews())
            collect(subview, predicate, found);
    return found;
}

// The whole text must match. A view without debug text does not match even an empty string.
std::vector<ui::ViewPtr> UIDriver::findByText(const std::string& text) const {
    return findAll([&](const ui::View& view) { return view.debugText() == text; });
}

// With several matches the last in tree order wins: a keyboard key labelled "1" is chosen over a
// label "1" in the main window.
ui::ViewPtr UIDriver::findText(const std::string& text) const {
    auto all = findByText(text);
    return all.empty() ? nullptr : all.back();
}

bool UIDriver::tap(ui::View& view) {
    auto& keyboardWindow = ui::Application::shared().keyboardWindow();
    if (view.window() == &keyboardWindow)
        return keyboardWindow.sendTap(view);
    return window_->sendTap(view);
}

bool UIDriver::tap(ui::Point point) {
    // The keyboard lies in front: it takes the touch wherever it shows something.
    return ui::Application::shared().keyboardWindow().sendTap(point) || window_->sendTap(point);
}

// Starts a touch that release() finishes. The control must be enabled, reachable and inside the
// front layer of one of the two windows; otherwise nothing changes.
bool UIDriver::press(ui::Control& control) {
    auto* window = control.window();
    auto& keyboardWindow = ui::Application::shared().keyboardWindow();
    if (window != window_ && window != &keyboardWindow)
        return false;
    auto* front = window->frontLayer();
    if (!control.isEnabled() || !control.isReachableByTouch() || !front ||
        !control.isDescendant(*front))
        return false;
    // Keeps the control alive while its actions run, since one of them may drop the last other
    // reference.
    auto keep = control.weak_from_this().lock();
    // Drops dead entries and any earlier press of this control, so two presses in a row still need
    // just one release.
    std::erase_if(pressed_, [&](const auto& weak) {
        auto view = weak.lock();
        return !view || view.get() == &control;
    });
    pressed_.push_back(control.weak_from_this());
    control.setHighlighted(true);
    control.sendActions(ui::ControlEvent::touchDown);
    return true;
}

// Works only after press(). A control disabled in the meantime loses its highlight but sends no
// touchUpInside, and the result is still true.
bool UIDriver::release(ui::Control& control) {
    auto at = std::find_if(pressed_.begin(), pressed_.end(),
                           [&](const auto& weak) { return weak.lock().get() == &control; });
    if (at == pressed_.end())
        return false;
    // Erased before the actions run, because an action that presses another control would change
    // the list and invalidate the iterator.
    pressed_.erase(at);
    auto keep = control.weak_from_this().lock();
    control.setHighlighted(false);
    if (control.isEnabled())
        control.sendActions(ui::ControlEvent::touchUpInside);
    return true;
}

bool UIDriver::tapRow(ui::TableView& table, ui::IndexPath indexPath, std::source_location where) {
    // Pending layout is done first, so the lookup sees the cells for the table's current state.
    if (auto* window = table.window())
        window->layoutIfNeeded();
    else
        table.layoutIfNeeded();
    auto cell = table.cellForRow(indexPath);
    if (!cell) {
        reportFailure("Row " + std::to_string(indexPath.row) + " of section " +
                          std::to_string(indexPath.section) + " is not on screen",
                      where);
        return false;
    }
    // Only a missing cell is reported; a tap that does not land just returns false.
    return tap(*cell);
}

bool UIDriver::tap(const std::string& text) {
    auto view = findText(text);
    return view && tap(*view);
}

// Bar items are compared by identity and performed directly, without a touch. Navigation bars are
// searched before toolbars, and the first bar that holds the item decides: a disabled item ends
// the search with false.
bool UIDriver::tap(ui::BarButtonItem& item) {
    for (auto& bar : findAll<ui::NavigationBar>()) {
        if (!bar->isDescendant(*window_->frontLayer()))
            continue;
        auto* top = bar->topItem();
        if (top &&
            (top->leftBarButtonItem().get() == &item || top->rightBarButtonItem().get() == &item)) {
            if (!item.isEnabled())
                return false;
            item.perform();
            return true;
        }
    }
    for (auto& toolbar : findAll<ui::Toolbar>()) {
        // The toolbar is checked against its own window's front layer, so one in the keyboard
        // window counts too, unlike the navigation bars above.
        auto* front = toolbar->window() ? toolbar->window()->frontLayer() : nullptr;
        if (!front || !toolbar->isDescendant(*front) || item.isFlexibleSpace())
            continue;
        const auto& items = toolbar->items();
        if (std::any_of(items.begin(), items.end(),
                        [&](const auto& shown) { return shown.get() == &item; })) {
            if (!item.isEnabled())
                return false;
            item.perform();
            return true;
        }
    }
    return false;
}

// Null when nothing has focus or when the first responder is not a text field.
ui::TextFieldPtr UIDriver::firstResponder() const {
    return std::dynamic_pointer_cast<ui::TextField>(ui::Application::shared().firstResponder());
}

namespace {

// The first responder when it takes the system keyboard's keys: a field without an input
// view of its own.
ui::TextFieldPtr systemKeyboardField(const UIDriver& driver) {
    auto field = driver.firstResponder();
    return field && !field->inputView() ? field : nullptr;
}

} // namespace

// False means that no field took system keys at the start. If "1234" is typed and the field gives
// up focus after "12", with no other field taking over, the rest is dropped and the result is
// still true.
bool UIDriver::type(const std::string& text) {
    if (!systemKeyboardField(*this))
        return false;
    // Each key goes to whichever field is first responder when it is pressed.
    for (const auto& character : platform::characters(text)) {
        auto field = systemKeyboardField(*this);
        if (!field)
            break;
        field->insertText(character);
    }
    return true;
}

bool UIDriver::backspace() {
    auto field = systemKeyboardField(*this);
    if (!field)
        return false;
    field->deleteBackward();
    return true;
}

// Inserts the text in one call, unlike type(), and also accepts a field with its own input view.
bool UIDriver::paste(const std::string& text) {
    auto field = firstResponder();
    if (!field)
        return false;
    field->insertText(text);
    return true;
}

bool UIDriver::pressReturn() {
    auto field = systemKeyboardField(*this);
    return field && field->returnKey();
}

bool UIDriver::clearText() {
    auto field = firstResponder();
    if (!field)
        return false;
    field->clear();
    return true;
}

// The bar must lie in the main window's front layer, so a bar covered by another layer cannot be
// used.
bool UIDriver::tapBackButton() {
    auto bar = navigationBar();
    if (!bar || !bar->isDescendant(*window_->frontLayer()) || !bar->showsBackButton())
        return false;
    bar->tapBackButton();
    return true;
}

bool UIDriver::tapAlertAction(const std::string& title) {
    auto alert = visibleAlert();
    if (!alert)
        return false;
    // Only direct subviews of the alert's view are searched. The button is tapped by touch, so the
    // result tells whether the touch landed.
    for (const auto& view : alert->view()->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(view.get());
            button && button->currentTitle() == title)
            return tap(*button);
    return false;
}

bool UIDriver::activateLink(const std::string& link, std::source_location where) {
    auto page = shownPage();
    if (!page) {
        reportFailure("No page is shown to tap the link \"" + link + "\" on", where);
        return false;
    }
    const auto& links = page->links();
    // Link text is tried before addresses, so a link whose text equals the argument wins over
    // another whose address does.
    auto found = std::find_if(links.begin(), links.end(),
                              [&](const auto& candidate) { return candidate.text == link; });
    if (found == links.end())
        found = std::find_if(links.begin(), links.end(), [&](const auto& candidate) {
            return candidate.url.absoluteString() == link;
        });
    if (found == links.end()) {
        // The committed address can be read here because shownPage() only returns pages that have
        // one.
        std::string message = "No link \"" + link + "\" on the page shown (" +
                              page->committedURL()->absoluteString() + "); its links:";
        for (const auto& shown : links)
            message += "\n  \"" + shown.text + "\" -> " + shown.url.absoluteString();
        if (links.empty())
            message += " none";
        reportFailure(message, where);
        return false;
    }
    // The page may change under the tap's navigation: the address is copied first.
    const auto address = found->url;
    page->simulateNavigation(platform::web::NavigationType::linkActivated, address);
    return true;
}

// Plays a swipe on the last enabled edge recognizer in tree order that accepts this edge, among
// reachable views in the main window's front layer.
bool UIDriver::edgeSwipe(ui::RectEdge edge, SwipeEnd end) {
    std::shared_ptr<ui::GestureRecognizer> chosen;
    for (const auto& view : findAll([](const ui::View&) { return true; })) {
        if (!view->isReachableByTouch() || !view->isDescendant(*window_->frontLayer()))
            continue;
        for (const auto& recognizer : view->gestureRecognizers())
            if (auto* pan = dynamic_cast<ui::ScreenEdgePanGestureRecognizer*>(recognizer.get());
                pan && pan->isEnabled() && ui::contains(pan->edges(), edge))
                chosen = recognizer;
    }
    if (!chosen)
        return false;
    chosen->setState(ui::GestureRecognizer::State::began);
    chosen->setState(ui::GestureRecognizer::State::changed);
    // Leaves the recognizer in the changed state without a reset, so a test can look at the
    // interface in mid-swipe.
    if (end == SwipeEnd::stillMoving)
        return true;
    chosen->setState(end == SwipeEnd::ended ? ui::GestureRecognizer::State::ended
                                            : ui::GestureRecognizer::State::cancelled);
    chosen->reset();
    return true;
}

// Follows the chain of presentations from the root to its end; null when the root presents
// nothing.
std::shared_ptr<ui::ViewController> UIDriver::presentedController() const {
    const auto& root = ui::Application::shared().rootViewController();
    std::shared_ptr<ui::ViewController> top;
    for (auto presented = root ? root->presentedViewController() : nullptr; presented;
         presented = presented->presentedViewController())
        top = presented;
    return top;
}

std::shared_ptr<ui::AlertController> UIDriver::visibleAlert() const {
    std::shared_ptr<ui::AlertController> found;
    for (const auto& view : findAll([](const ui::View& v) { return v.viewController(); }))
        if (auto* alert = dynamic_cast<ui::AlertController*>(view->viewController()))
            found = std::static_pointer_cast<ui::AlertController>(alert->weak_from_this().lock());
    return found;
}

std::shared_ptr<ui::NavigationBar> UIDriver::navigationBar() const {
    return find<ui::NavigationBar>();
}

// Pages without a committed address are passed over, so a web view that has loaded nothing yet is
// not returned.
std::shared_ptr<platform::web::WebView> UIDriver::shownPage() const {
    std::shared_ptr<platform::web::WebView> page;
    auto* front = window_->frontLayer();
    for (auto& webView : findAll<platform::web::WebView>())
        if (front && webView->committedURL() && webView->isDescendant(*front))
            page = webView;
    return page;
}

std::string UIDriver::dump() const {
    // Both windows are laid out first, so that the text reflects changes still waiting for layout.
    window_->layoutIfNeeded();
    auto& keyboardWindow = ui::Application::shared().keyboardWindow();
    keyboardWindow.layoutIfNeeded();
    std::string out;
    dumpView(*window_, 0, out);
    if (auto* keyboard = keyboardLayer()) {
        out += "Keyboard\n";
        for (const auto& part : keyboard->subviews())
            dumpView(*part, 1, out);
    }
    return out;
}

} // namespace tessaline::testing
