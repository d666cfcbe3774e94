/*
 * Builds the code screen for the reduced sheet, with its own numeric keyboard and without a title
 * or a primary button. The status line and the resend button share the place under the code input,
 * and render() switches between them as the controller's states arrive. Whether the resend button
 * is hidden also tells submit() if a code is already on its way. A complete code and the
 * keyboard's done key both end in submit().
 */
#include "screens/phone_and_code/InputCodeViewReduced.hpp"

#include "ui/components/View+Async.hpp"
#include "ui/components/ViewConstrainer.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Screen.hpp>

#include <type_traits>
#include <variant>

namespace tessaline {

namespace {

// How long the success shows before the screen moves on.
constexpr double kSuccessDelay = 0.5;

} // namespace

// setup() runs after make_shared because it needs shared_from_this(), which the constructor cannot
// use yet.
std::shared_ptr<InputCodeViewReduced>
InputCodeViewReduced::create(std::weak_ptr<InputCodeViewDelegate> delegate,
                             const ViewConfiguration& viewConfiguration) {
    auto view =
        std::make_shared<InputCodeViewReduced>(Token{}, std::move(delegate), viewConfiguration);
    view->setup();
    return view;
}

// With no primary button in this layout, its loading and success texts go to the status line
// instead. The screen's bounds are just the starting frame.
InputCodeViewReduced::InputCodeViewReduced(Token, std::weak_ptr<InputCodeViewDelegate> delegate,
                                           const ViewConfiguration& viewConfiguration)
    : View(platform::ui::Screen::main().bounds()), delegate_(std::move(delegate)),
      keyboard_(NumericKeyboard::create()), bodyLabel_(Label::create(Label::ReducedStyle::body)),
      phoneLabel_(Label::create(Label::Style::subtitle)), codeInput_(detail::makeSmsCodeInput()),
      loading_(std::make_shared<StatusView>(StatusView::Style::small,
                                            viewConfiguration.primaryButtonLoading(),
                                            viewConfiguration.primaryButtonSuccess(), "")),
      resendButton_(Button::create(Button::Style::secondary,
                                   viewConfiguration.secondaryButtonTitle(),
                                   viewConfiguration.secondaryButtonLoading(),
                                   viewConfiguration.secondaryButtonSuccess(), "")) {
    bodyLabel_->setAttributedText(viewConfiguration.body());
    bodyLabel_->setNumberOfLines(0);
    phoneLabel_->setTextAlignment(platform::ui::TextAlignment::center);
}

void InputCodeViewReduced::setup() {
    setBackgroundColor(platform::ui::Color::white());
    auto self = std::static_pointer_cast<InputCodeViewReduced>(shared_from_this());

    ViewConstrainer::constrainViewToTopOf(bodyLabel_, *this, Margin::Reduced::verticalLarge());
    ViewConstrainer::constrainViewBelow(phoneLabel_, *bodyLabel_, Margin::Reduced::verticalLarge(),
                                        *this);
    ViewConstrainer::constrainViewBelow(codeInput_, *phoneLabel_, 0, *this);
    // The resend button and the status line are both placed below the code input and would
    // overlap, so they should not be visible together.
    ViewConstrainer::constrainViewBelow(resendButton_, *codeInput_,
                                        Margin::Reduced::verticalLarge(), *this);
    ViewConstrainer::constrainViewBelow(loading_, *codeInput_, Margin::Reduced::verticalNormal(),
                                        *this);
    // The resend button has the shared place first; the status line has nothing to show before a
    // code is sent.
    loading_->setHidden(true);

    // The view handles the done key itself and is passed as a weak pointer, so the keyboard it
    // owns does not keep it alive.
    codeInput_->setCustomNumericKeyboard(keyboard_,
                                         std::weak_ptr<NumericKeyboardDoneKeyHandler>(self));
    codeInput_->setDelegate(std::weak_ptr<InputDelegate>(self));
    resendButton_->addTarget(self, &InputCodeViewReduced::requestCode);
    // The done key is switched on by inputValidationStatusChanged(), so it has to start disabled
    // for an empty input.
    keyboard_->setDoneEnabled(false);
}

void InputCodeViewReduced::render(const InputCodeViewState& state) {
    std::visit(
        [this](const auto& value) {
            using S = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<S, InputCodeViewState::Initial>) {
                phoneLabel_->setText(value.phone);
            } else if constexpr (std::is_same_v<S, InputCodeViewState::Pushing>) {
                // Hiding the button does more than make room for the status line: submit() reads
                // it as "a code is on its way". After the sixth digit the controller renders
                // Pushing, the button is hidden, and a done key pressed next sends nothing.
                resendButton_->setHidden(true);
                loading_->render(StatusView::State::loading());
            } else if constexpr (std::is_same_v<S, InputCodeViewState::Updating>) {
                // The resend button stays hidden, so no second code goes out during the 0.5 s. An
                // absent completion is replaced by an empty lambda, because calling an empty
                // std::function would throw.
                loading_->render(StatusView::State::success());
                // Runs even when the view has left the screen by then.
                async(
                    *this, kSuccessDelay, value.completion ? value.completion : [] {});
            } else if constexpr (std::is_same_v<S, InputCodeViewState::Error>) {
                // Undoes both kinds of waiting, as the state does not say which request failed.
                // After a failed code the button returns, which also lets submit() send again;
                // after a failed resend it was never hidden and just stops loading.
                loading_->render(StatusView::State::none());
                resendButton_->setHidden(false);
                resendButton_->stopLoading();
            } else if constexpr (std::is_same_v<S, InputCodeViewState::ResendingCode>) {
                // The button loads but stays visible, so a code that is completed while the new
                // one is being requested can still be submitted.
                resendButton_->startLoading();
            } else if constexpr (std::is_same_v<S, InputCodeViewState::ResentCode>) {
                resendButton_->stopLoading();
            } else {
                // Depends on S, so the build stops only when a variant case has no branch above.
                static_assert(!sizeof(S), "every state is drawn");
            }
        },
        static_cast<const InputCodeViewState::Cases&>(state));
}

// The done key follows the code's completeness, and a complete code is sent at once. The key is
// thus mainly for sending the same code again after an error.
void InputCodeViewReduced::inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) {
    keyboard_->setDoneEnabled(isValid);
    if (isValid)
        submit();
}

void InputCodeViewReduced::doneKeyPressed() {
    submit();
}

// Leaves the keyboard up, unlike the full layout; the controller resigns the input when the screen
// disappears.
void InputCodeViewReduced::submit() {
    // The code is on its way (or through) while the status line stands in for the resend button.
    if (resendButton_->isHidden())
        return;
    auto code = codeInput_->text();
    if (!code || code->empty())
        return;
    // If the delegate has gone, nothing is sent and no state changes, so the resend button stays
    // visible.
    if (auto delegate = delegate_.lock())
        delegate->userDidInput(*code);
}

// Changes nothing in the view: the button starts loading when ResendingCode is rendered, once the
// buyer has confirmed the dialog.
void InputCodeViewReduced::requestCode() {
    if (auto delegate = delegate_.lock())
        delegate->userDidRequestCode();
}

} // namespace tessaline
