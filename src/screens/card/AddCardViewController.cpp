/*
 * Runs the add-card screen from form to answer. Sending reads the form into a card, hands it to
 * the view model and submits it; the answer comes back through one of two handlers, which log it,
 * stop the button's loading state and then call the delegate or show the error. The handlers hold
 * the controller weakly, so an answer arriving after the screen is gone is dropped.
 */
#include "screens/card/AddCardViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "screens/card/AddCardViewConfiguration.hpp"
#include "screens/card/InsertionAddCardConfiguration.hpp"
#include "ui/formatter/NumberSequenceFormatter.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessaline {

namespace {

// The whole text must be one integer: "07" gives 7, while "", "7a", " 7" and a value too large for
// 64 bits give none.
std::optional<std::int64_t> integer(std::string_view text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// None when a text is missing, the number has no digit or the expiry is not two integers
// around its slash.
std::optional<CardAddition> readCard(const AddCardView& view) {
    const auto number = view.cardNumberInput()->text();
    const auto owner = view.cardNameInput()->text();
    const auto expiry = view.cardExpirationDateInput()->text();
    const auto cvv = view.cardCvvInput()->text();
    if (!number || !owner || !expiry || !cvv)
        return std::nullopt;
    auto digits = NumberSequenceFormatter::formatForTransportation(*number);
    if (!digits)
        return std::nullopt;
    // Without a slash both pieces are the whole text.
    const std::string_view text = *expiry;
    const auto month = integer(text.substr(0, text.find('/')));
    // For "12/27" the month is the text before the first slash, 12, and the year the text after
    // the last, 27. With no slash rfind returns npos, and npos + 1 wraps to 0, the start of the
    // text.
    const auto year = integer(text.substr(text.rfind('/') + 1));
    if (!month || !year)
        return std::nullopt;
    return CardAddition{.number = std::move(*digits),
                        .owner = *owner,
                        .expirationMonth = *month,
                        .expirationYear = *year,
                        .cvv = *cvv};
}

} // namespace

// The cast is needed because weak_from_this comes from a base class and points to that base type.
std::weak_ptr<AddCardViewController> AddCardViewController::weakSelf() {
    return std::static_pointer_cast<AddCardViewController>(weak_from_this().lock());
}

void AddCardViewController::loadView() {
    std::weak_ptr<AddCardViewDelegate> self = weakSelf().lock();
    const auto& arguments = viewModel()->arguments();
    if (arguments && !arguments->insertion)
        setView(AddCardView::create(std::move(self), AddCardViewConfiguration()));
    else
        setView(AddCardView::create(std::move(self), InsertionAddCardConfiguration()));
}

void AddCardViewController::viewDidScale() {
    customView()->cardNumberInput()->becomeFirstResponder();
}

void AddCardViewController::userDidFinishAddingCard() {
    auto view = customView();
    auto card = readCard(*view);
    // Loading must start before submit: without a card the failure handler runs inside that call,
    // and a later start would leave the button loading.
    view->button()->startLoading();
    // Set even when the form could not be read, so that none replaces the earlier attempt's card
    // and submit fails rather than sending the old one again.
    viewModel()->setCardAddition(std::move(card));

    auto weak = weakSelf();
    viewModel()->submit(
        [weak](std::optional<Step> next, ViewModel::Continuation continuation) {
            auto self = weak.lock();
            if (!self)
                return;
            Analytics::log(CardScreenButtonClickedAnalyticsEvent(
                self->viewModel()->paymentContext(), true, next));
            self->customView()->button()->stopLoading();
            // Without a delegate the continuation is dropped and the screen stays where it is.
            if (auto delegate = self->addCardDelegate())
                delegate->didAddCard(next, std::move(continuation));
        },
        [weak](ErrorPtr error) {
            auto self = weak.lock();
            if (!self)
                return;
            Analytics::log(CardScreenButtonClickedAnalyticsEvent(
                self->viewModel()->paymentContext(), false, std::nullopt));
            self->customView()->button()->stopLoading();
            self->showError(std::move(error));
        });
}

} // namespace tessaline
