/*
 * Lays out the reduced phone screen and shows a send's progress on a status line. The keypad edits
 * the number; each validity report switches the done key and, when valid, confirms, while the done
 * key confirms on request. The delegate answers through render, which moves the status line and
 * the sending flag. After a success the completion runs on a delay, with the view held weakly in
 * between.
 */
#include "screens/phone_and_code/InputPhoneViewReduced.hpp"

#include "ui/components/View+Async.hpp"
#include "ui/components/ViewConstrainer.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Screen.hpp>

#include <type_traits>
#include <utility>
#include <variant>

namespace tessaline {

namespace {
// Seconds the success stays visible before the completion runs.
constexpr double kSuccessDelay = 0.5;
} // namespace

std::shared_ptr<InputPhoneViewReduced>
InputPhoneViewReduced::create(const ViewConfiguration& viewConfiguration,
                              std::weak_ptr<InputPhoneViewDelegate> delegate) {
    auto view =
        std::make_shared<InputPhoneViewReduced>(Token{}, viewConfiguration, std::move(delegate));
    // Runs only now because shared_from_this() in setup needs the owner that make_shared has just
    // created.
    view->setup(viewConfiguration);
    return view;
}

// The keypad is created here but attached in setup, since its done key handler is this view.
// stackView_ must stay declared after both inputs, which its initializer reads.
InputPhoneViewReduced::InputPhoneViewReduced(Token, const ViewConfiguration& viewConfiguration,
                                             std::weak_ptr<InputPhoneViewDelegate> delegate)
    : View(platform::ui::Screen::main().bounds()), delegate_(std::move(delegate)),
      keyboard_(NumericKeyboard::create()), phoneInput_(createPhoneInput()),
      ddiInput_(createDDIInput()), bodyLabel_(Label::create(Label::ReducedStyle::body)),
      loading_(std::make_shared<StatusView>(StatusView::Style::small,
                                            viewConfiguration.primaryButtonLoading(),
                                            viewConfiguration.primaryButtonSuccess(), "")),
      stackView_(createInputsStack(ddiInput_, phoneInput_)) {}

void InputPhoneViewReduced::setup(const ViewConfiguration& viewConfiguration) {
    auto self = std::static_pointer_cast<InputPhoneViewReduced>(shared_from_this());
    setBackgroundColor(platform::ui::Color::white());
    phoneInput_->setDelegate(std::weak_ptr<InputDelegate>(self));
    // The number is typed on this keypad, and its done key reports back to the view, weakly
    // because the view owns the keypad.
    phoneInput_->setCustomNumericKeyboard(keyboard_,
                                          std::weak_ptr<NumericKeyboardDoneKeyHandler>(self));

    // Each view hangs below the one before it, so these calls follow the layout from top to
    // bottom.
    ViewConstrainer::constrainViewToTopOf(bodyLabel_, *this, Margin::Reduced::verticalLarge());
    ViewConstrainer::constrainViewBelow(stackView_, *bodyLabel_, Margin::Reduced::verticalLarge(),
                                        *this);
    ViewConstrainer::constrainViewBelow(loading_, *stackView_, Margin::Reduced::verticalNormal(),
                                        *this);
    // No number is on its way yet, so the line starts out hidden, as it is again after a send.
    loading_->setHidden(true);

    bodyLabel_->setAttributedText(viewConfiguration.body());
    bodyLabel_->setNumberOfLines(0);
    // The number's validator was set before this view became the delegate, so the key's first
    // state is set here and later ones come from inputValidationStatusChanged.
    keyboard_->setDoneEnabled(false);
}

void InputPhoneViewReduced::render(const InputPhoneViewState& state) {
    std::visit(
        [this](const auto& value) {
            using S = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<S, InputPhoneViewState::Pushing>) {
                setSending(true);
                loading_->render(StatusView::State::loading());
            } else if constexpr (std::is_same_v<S, InputPhoneViewState::Updating>) {
                loading_->render(StatusView::State::success());
                std::weak_ptr<InputPhoneViewReduced> weak =
                    std::static_pointer_cast<InputPhoneViewReduced>(shared_from_this());
                // The sending flag stays up during this delay, so a key pressed while the success
                // shows sends nothing.
                async(*this, kSuccessDelay,
                      [weak, completion = endingSending(weak, value.completion)] {
                          // Lowers the sending flag if the view still lives, then runs the state's
                          // own completion.
                          completion();
                          // Locked only after the completion, which may have released the view.
                          if (auto self = weak.lock())
                              self->loading_->render(StatusView::State::none());
                      });
            } else {
                // After an error the number is still valid and the done key still enabled, so
                // lowering the flag is enough for a press to send it again.
                setSending(false);
                loading_->render(StatusView::State::none());
            }
        },
        static_cast<const InputPhoneViewState::Cases&>(state));
}

void InputPhoneViewReduced::inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) {
    // Switched before confirming, because confirm can lead to render with pushing before it
    // returns.
    keyboard_->setDoneEnabled(isValid);
    if (isValid)
        confirm(delegate_.lock());
}

void InputPhoneViewReduced::doneKeyPressed() {
    // Needs no validity check here: the key is enabled only for a valid number, and confirm drops
    // a press during a send.
    confirm(delegate_.lock());
}

} // namespace tessaline
