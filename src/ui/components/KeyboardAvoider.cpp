/*
 * Chains the inputs of a form and scrolls the one being edited clear of the keyboard. Adding a
 * piece searches it for inputs and registers each one, which puts the avoider in place as the
 * field's delegate and links it to its neighbours. The begin-editing call then records the active
 * input, and the keyboard notification reads that record to work out the scroll offset, so the
 * first has to come before the second. The return key and the toolbar button both end in
 * `doneAction`, which runs the form's action or moves the focus on.
 */
#include "ui/components/KeyboardAvoider.hpp"

#include "ui/components/BasicInput.hpp"
#include "ui/components/TextField+DoneToolbar.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/Process.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/Screen.hpp>

namespace tessaline {

using platform::ui::Application;
using platform::ui::TextField;
using platform::ui::View;
using platform::ui::ViewPtr;
namespace layout = platform::ui::layout;

// Nothing here needs shared ownership, unlike registering inputs, so pieces are added only after
// construction.
KeyboardAvoider::KeyboardAvoider()
    : View(platform::ui::Screen::main().bounds()), scrollView_(platform::ui::ScrollView::create()),
      contentView_(View::create()), respondersContainer_(platform::ui::StackView::create()) {
    scrollView_->setBackgroundColor(platform::ui::Color::clear());
    respondersContainer_->setAxis(platform::ui::LayoutAxis::vertical);
    respondersContainer_->setDistribution(platform::ui::StackView::Distribution::fill);
    respondersContainer_->setSpacing(Margin::FullScreen::verticalNormal());

    // The observations are members: they end with the avoider, so `this` never dangles.
    auto& center = platform::NotificationCenter::defaultCenter();
    willShowObservation_ = center.addObserver(
        Application::keyboardWillShowNotification,
        [this](const platform::Notification& notification) { keyboardWillShow(notification); });
    willHideObservation_ = center.addObserver(
        Application::keyboardWillHideNotification,
        [this](const platform::Notification& notification) { keyboardWillHide(notification); });

    setupScrollView();
    // The container gets no constraints here; the form places it later with
    // `constrainRespondersContainer`.
    contentView_->addSubview(respondersContainer_);
    setupKeyboardGesture();
}

KeyboardAvoider::~KeyboardAvoider() = default;

void KeyboardAvoider::setupScrollView() {
    addSubview(scrollView_);
    const double margin = Margin::horizontal();
    // The scroll view is narrower than the avoider by the margin on both sides. The right constant
    // is negative because it is measured from the avoider's right edge inwards.
    layout::activate({
        scrollView_->topAnchor().equalTo(topAnchor()),
        scrollView_->leftAnchor().equalTo(leftAnchor(), margin),
        scrollView_->rightAnchor().equalTo(rightAnchor(), -margin),
        scrollView_->bottomAnchor().equalTo(bottomAnchor()),
    });

    scrollView_->addSubview(contentView_);
    auto constraints = layout::edges(*contentView_, *scrollView_);
    // Only the height comes from the content: it scrolls vertically.
    constraints.push_back(contentView_->widthAnchor().equalTo(scrollView_->widthAnchor()));
    layout::activate(std::move(constraints));

    // The indicator runs along the screen-side edge of the margin, not over the content.
    scrollView_->setScrollIndicatorInsets({.top = 0, .left = 0, .bottom = 0, .right = -margin});
}

void KeyboardAvoider::setupKeyboardGesture() {
    auto gesture = platform::ui::TapGestureRecognizer::create();
    // The recogniser loses its view when the avoider goes, so the tap then does nothing.
    gesture->addAction([](platform::ui::GestureRecognizer& tap) {
        if (auto* avoider = tap.view())
            avoider->endEditing(true);
    });
    // Buttons and fields under the tap still take it.
    gesture->setCancelsTouchesInView(false);
    addGestureRecognizer(gesture);
    hideKeyboardGesture_ = std::move(gesture);
}

void KeyboardAvoider::hideKeyboard() {
    endEditing(true);
}

// The view must not be null, as the search reads its subviews. The tree is searched once, at this
// call, so inputs put into the piece later do not join the chain.
void KeyboardAvoider::addAvoiderSubview(ViewPtr view) {
    std::vector<std::shared_ptr<BasicInput>> inputs;
    responderDeepSearch(view, inputs);
    if (inputs.empty()) {
        contentView_->addSubview(std::move(view));
        return;
    }
    respondersContainer_->addArrangedSubview(std::move(view));
    // Registration order is chain order, so pieces should be added in the order the user fills
    // them in. `inputs` holds its own shared pointers, so moving `view` away above does no harm.
    for (const auto& input : inputs)
        setupResponder(input);
}

// Each call activates new constraints and removes none, so call it once per form. The bottom
// margin is negated to lift the container: with the top of `bottomView` at 500 and a margin of 20,
// the container ends at 480.
void KeyboardAvoider::constrainRespondersContainer(View& topView, View* bottomView,
                                                   double topMargin, double bottomMargin) {
    auto& container = *respondersContainer_;
    layout::activate({
        container.topAnchor().equalTo(topView.bottomAnchor(), topMargin),
        container.leftAnchor().equalTo(contentView_->leftAnchor()),
        container.rightAnchor().equalTo(contentView_->rightAnchor()),
        bottomView ? container.bottomAnchor().equalTo(bottomView->topAnchor(), -bottomMargin)
                   : container.bottomAnchor().equalTo(contentView_->bottomAnchor(), -bottomMargin),
    });
    contentView_->bringSubviewToFront(container);
}

void KeyboardAvoider::responderDeepSearch(const ViewPtr& view,
                                          std::vector<std::shared_ptr<BasicInput>>& found) {
    // The cast gives null for views that are not inputs. The search goes on below an input as
    // well, so nested inputs are found after the one that contains them.
    if (auto input = std::dynamic_pointer_cast<BasicInput>(view))
        found.push_back(std::move(input));
    for (const auto& subview : view->subviews())
        responderDeepSearch(subview, found);
}

void KeyboardAvoider::setupResponder(const std::shared_ptr<BasicInput>& input) {
    // Locking the weak pointer gives null while no shared pointer owns the avoider. Stopping there
    // is deliberate, since the field's delegate link below needs that owner.
    const auto self = std::static_pointer_cast<KeyboardAvoider>(weak_from_this().lock());
    if (!self)
        platform::fatal("KeyboardAvoider: inputs can only be added once the avoider is shared");
    const auto& field = input->textField();

    Registration entry;
    entry.field = field;
    entry.input = input;
    // Read before `setDelegate` replaces it. For an `InputView` this is the input itself, whose
    // mask and looks depend on getting these calls.
    auto earlier = field->delegate();
    if (earlier.get() == static_cast<platform::ui::TextFieldDelegate*>(this)) {
        // Added again: keep the delegate it had before it first came here, never ourselves,
        // which would pass every call back to us for good.
        if (const auto* known = registration(*field))
            entry.earlierDelegate = known->earlierDelegate;
    } else {
        entry.earlierDelegate = earlier;
    }
    field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
    // Starts as the last field of the chain; if another input follows, its registration changes
    // this key to "next".
    field->setReturnKeyType(platform::ui::ReturnKeyType::done);

    // The toolbar's handler holds the avoider weakly, so a field that outlives the form does not
    // keep it alive.
    std::weak_ptr<KeyboardAvoider> weakSelf = self;
    addDoneToolbar(*field, [weakSelf](TextField& doneField) {
        if (auto avoider = weakSelf.lock())
            avoider->doneAction(doneField);
    });

    // Links the new field behind the previous one and back to the first. With editable inputs A, B
    // and C, adding B sets A to B and B to A; adding C then sets B to C and C to A. A and B show
    // "next" and C shows "done". A form with a single input has no next field.
    if (!responders_.empty()) {
        // Read once, at registration; changing the input's editable state later does not relink
        // the chain.
        if (input->isEditable()) {
            if (auto previous = responders_.back().lock()) {
                const auto& previousField = previous->textField();
                previousField->setReturnKeyType(platform::ui::ReturnKeyType::next);
                if (auto it = registrations_.find(previousField.get()); it != registrations_.end())
                    it->second.next = field;
            }
        }
        if (auto first = responders_.front().lock())
            entry.next = first->textField();
    }
    // Assignment overwrites an entry left by a destroyed field whose address has been used again.
    registrations_[field.get()] = std::move(entry);
    // Appended last, so that `back()` above still meant the previous input.
    responders_.push_back(input);
}

const KeyboardAvoider::Registration* KeyboardAvoider::registration(const TextField& field) const {
    auto it = registrations_.find(&field);
    // A matching address is not enough, since a new field may sit where a destroyed one was. The
    // entry counts only if its weak pointer still leads to this very field.
    if (it == registrations_.end() || it->second.field.lock().get() != &field)
        return nullptr;
    // The pointer survives later registrations, as `std::unordered_map` keeps its elements in
    // place when it grows.
    return &it->second;
}

// Returns a shared pointer so that the delegate lives through the forwarded call. Null covers an
// unknown field, a delegate that is gone and one that does not answer this operation; callers then
// use their default.
std::shared_ptr<platform::ui::TextFieldDelegate>
KeyboardAvoider::earlierDelegate(const TextField& field, Operation operation) const {
    const auto* entry = registration(field);
    if (!entry)
        return nullptr;
    auto delegate = entry->earlierDelegate.lock();
    return delegate && delegate->implements(operation) ? delegate : nullptr;
}

bool KeyboardAvoider::implements(Operation /*operation*/) const {
    // Claims each operation because the earlier delegate is asked per call, in `earlierDelegate`,
    // and not up front.
    return true;
}

bool KeyboardAvoider::textFieldShouldBeginEditing(TextField& field) {
    const auto* entry = registration(field);
    // Set before the earlier delegate is asked, so the input is known by the time the keyboard
    // appears. A field without a valid entry clears the record, and the keyboard then scrolls
    // nothing.
    activeResponder_ = entry ? entry->input : std::weak_ptr<BasicInput>();
    if (auto earlier = earlierDelegate(field, Operation::shouldBeginEditing))
        return earlier->textFieldShouldBeginEditing(field);
    return true;
}

void KeyboardAvoider::textFieldDidBeginEditing(TextField& field) {
    if (auto earlier = earlierDelegate(field, Operation::didBeginEditing))
        earlier->textFieldDidBeginEditing(field);
}

bool KeyboardAvoider::textFieldShouldEndEditing(TextField& field) {
    if (auto earlier = earlierDelegate(field, Operation::shouldEndEditing))
        return earlier->textFieldShouldEndEditing(field);
    return true;
}

// Leaves `activeResponder_` as it is; only the return key and the next field to begin editing
// change it.
void KeyboardAvoider::textFieldDidEndEditing(TextField& field) {
    if (auto earlier = earlierDelegate(field, Operation::didEndEditing))
        earlier->textFieldDidEndEditing(field);
}

bool KeyboardAvoider::textFieldShouldClear(TextField& field) {
    if (auto earlier = earlierDelegate(field, Operation::shouldClear))
        return earlier->textFieldShouldClear(field);
    return true;
}

bool KeyboardAvoider::textFieldShouldChangeCharacters(TextField& field, platform::UTF16Range range,
                                                      const std::string& replacement) {
    if (auto earlier = earlierDelegate(field, Operation::shouldChangeCharacters))
        return earlier->textFieldShouldChangeCharacters(field, range, replacement);
    return true;
}

bool KeyboardAvoider::textFieldShouldReturn(TextField& field) {
    // The field may go with its input while resigning; keep it for the done action.
    auto keep = field.weak_from_this().lock();
    if (auto active = activeResponder_.lock())
        active->resignFirstResponder();
    // Cleared before `doneAction`, not after: moving to the next field records that field's input
    // as active, and a later reset would wipe it out.
    activeResponder_.reset();
    doneAction(field);
    return true;
}

void KeyboardAvoider::doneAction(TextField& field) {
    // The form's action comes first, and the focus moves on only when there is no delegate or it
    // declines. The shared pointer keeps the delegate alive across both calls.
    if (auto delegate = doneDelegate_.lock(); delegate && delegate->shouldExecuteDoneAction()) {
        delegate->keyboardDoneButtonTapped();
        return;
    }
    const auto* entry = registration(field);
    if (!entry)
        return;
    // Does nothing when the next field is gone or was never linked. Otherwise focusing it leads
    // back to `textFieldShouldBeginEditing`, which makes its input the active one.
    if (auto next = entry->next.lock())
        next->becomeFirstResponder();
}

void KeyboardAvoider::keyboardWillShow(const platform::Notification& notification) {
    auto it = notification.userInfo.find(Application::keyboardFrameEndUserInfoKey);
    if (it == notification.userInfo.end())
        return;
    // The pointer form of `any_cast` gives null for a value of another type instead of throwing,
    // so such a notification is ignored.
    const auto* frame = std::any_cast<platform::ui::Rect>(&it->second);
    if (!frame)
        return;
    // Only the first appearance counts: moving between fields keeps where the content was.
    if (!firstOffset_)
        firstOffset_ = scrollView_->contentOffset();
    avoidKeyboard(frame->size.height);
}

void KeyboardAvoider::keyboardWillHide(const platform::Notification& /*notification*/) {
    if (firstOffset_) {
        scrollView_->setContentOffset(*firstOffset_, true);
        // Cleared so that the next appearance records a fresh position. A hide without a recorded
        // show moves nothing.
        firstOffset_.reset();
    }
}

// Takes the bottom of the scroll view as the bottom of the keyboard. With a visible height of 600,
// an input 56 high at y 400 and a keyboard of 300, 144 points are free below the input, so the
// overlap is 156 and the offset 172. The input then ends at 284, 16 above the keyboard's top at
// 300. At y 100 the overlap is -144 and the offset 0.
void KeyboardAvoider::avoidKeyboard(double keyboardHeight) {
    auto active = activeResponder_.lock();
    if (!active)
        return;
    // Measures the whole input, not just its text field, so the name label and any hint count
    // towards the space kept clear.
    const double y = active->convertTo({0, 0}, scrollView_.get()).y;
    const double visibleHeight = scrollView_->frame().size.height;
    const double inputHeight = active->frame().size.height;
    // The part of the input's bottom edge the keyboard would cover with the content at the top.
    const double overlap = keyboardHeight - (visibleHeight - y - inputHeight);
    // The offset is absolute: an input the keyboard leaves free brings the content to the top.
    scrollView_->setContentOffset({0, overlap > 0 ? overlap + keyboardSpacing : 0}, true);
}

} // namespace tessaline
