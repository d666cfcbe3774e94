/*
 * Turns the summary's requests into steps for the card and installment modules, and passes an
 * authorization result on to the view controller. Each of the three steps merges its own context
 * with summaryArguments, so the chosen card and option travel along with it.
 */
#include "screens/pay/FinalizeCoordinator.hpp"

#include "foundation/helpers/DictionaryMerge.hpp"
#include "foundation/records/AddCardArguments.hpp"
#include "foundation/records/FinalizeArguments.hpp"
#include "foundation/step/StepContextualizable.hpp"

#include <utility>

namespace tessaline {

namespace {

// The card and option the summary shows, for the screens that come back to it.
StepContext summaryArguments(const FinalizeInfo& info) {
    // With no card selected the identifier is none, and with no option marked selected the
    // installment is none as well.
    return FinalizeArguments{
        .cardIdentifier = info.selectedCard ? std::optional(info.selectedCard->identifier)
                                            : std::nullopt,
        .installment = info.currentInstallment(),
    }
        .asContext();
}

} // namespace

std::optional<SlideUpScale> FinalizeCoordinator::scale() const {
    // The parent's answer is returned as it is; the fallback to reduced applies only when there is
    // no parent.
    if (auto parent = parentCoordinator())
        return parent->scale();
    return parentScale().value_or(SlideUpScale::reduced);
}

void FinalizeCoordinator::didRequestCardList(const FinalizeInfo& info) {
    StepContext context{{"animateBackWhenLeaving", "true"}};
    // Without a selected card the key is left out, not sent empty.
    if (info.selectedCard)
        context.emplace("selectedCard", info.selectedCard->identifier);
    next(Step(Module::card, "list", std::move(context) + summaryArguments(info)), true);
}

void FinalizeCoordinator::didRequestInstallmentsList(const FinalizeInfo& info) {
    // The options already loaded with the summary go along under "installments".
    StepContext context = asStepContext(info.installments, "installments");
    context.emplace("animateBackWhenLeaving", "true");
    next(Step(Module::installments, std::nullopt, std::move(context) + summaryArguments(info)),
         true);
}

void FinalizeCoordinator::didRequestAddNewCard(const FinalizeInfo& info) {
    const AddCardArguments arguments{
        .insertion = true, .from = AddCardOrigin::finalize, .animateBackWhenLeaving = true};
    // The new-card arguments carry their own animateBackWhenLeaving, so it is not added by hand as
    // in the other two requests.
    next(Step(Module::card, "add", arguments.asContext() + summaryArguments(info)), true);
}

void FinalizeCoordinator::handle(const PaymentAuthorizationResult& authorizatinResult,
                                 std::optional<Step> next) {
    viewController()->handle(authorizatinResult, std::move(next));
}

} // namespace tessaline
