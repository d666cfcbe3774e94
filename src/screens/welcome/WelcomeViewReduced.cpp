/*
 * Lays out the welcome back view and maps each view state onto three parts: the card, the
 * other-account button and the status line. create builds the view, runs setup and then binds the
 * button; from there the controller drives it through render. Choices travel back through one weak
 * delegate, which setup also passes to the card, so card taps do not go through this class.
 */
#include "screens/welcome/WelcomeViewReduced.hpp"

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
// Seconds the success stays up before the button returns and the completion runs.
constexpr double kSuccessDelay = 0.5;
// Fixed, not localized.
constexpr const char* kContinueAs = "Continuar como ";
} // namespace

std::shared_ptr<WelcomeViewReduced>
WelcomeViewReduced::create(const ViewConfiguration& viewConfiguration,
                           std::weak_ptr<WelcomeViewDelegate> delegate) {
    auto view =
        std::make_shared<WelcomeViewReduced>(Token{}, viewConfiguration, std::move(delegate));
    view->setup(viewConfiguration);
    // addTarget takes the shared view, which does not exist yet inside the constructor; hence the
    // binding here.
    view->useAnotherAccountButton_->addTarget(view,
                                              &WelcomeViewReduced::didTapAnotherAccountButton);
    return view;
}

WelcomeViewReduced::WelcomeViewReduced(Token, const ViewConfiguration& viewConfiguration,
                                       std::weak_ptr<WelcomeViewDelegate> delegate)
    : View(platform::ui::Screen::main().bounds()), delegate_(std::move(delegate)),
      loading_(std::make_shared<StatusView>(StatusView::Style::small,
                                            viewConfiguration.primaryButtonLoading(),
                                            viewConfiguration.primaryButtonSuccess(), "")),
      titleLabel_(Label::create(Label::ReducedStyle::title)),
      bodyLabel_(Label::create(Label::ReducedStyle::body)), welcomeCell_(WelcomeCell::create()),
      useAnotherAccountButton_(Button::create(Button::Style::secondary,
                                              viewConfiguration.secondaryButtonTitle(),
                                              viewConfiguration.secondaryButtonLoading(),
                                              viewConfiguration.secondaryButtonSuccess(), "")) {}

void WelcomeViewReduced::setup(const ViewConfiguration& viewConfiguration) {
    setBackgroundColor(platform::ui::Color::white());
    welcomeCell_->setDelegate(delegate_);

    ViewConstrainer::constrainViewToTopOf(titleLabel_, *this, Margin::Reduced::verticalLarge());
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_, Margin::verticalSmall(), *this);
    ViewConstrainer::constrainViewBelow(welcomeCell_, *bodyLabel_, Margin::Reduced::verticalLarge(),
                                        *this);
    ViewConstrainer::constrainViewBelow(useAnotherAccountButton_, *welcomeCell_,
                                        Margin::verticalSmall(), *this);
    // The status line takes the button's place while it shows.
    ViewConstrainer::constrainViewBelow(loading_, *welcomeCell_, Margin::verticalSmall(), *this);
    loading_->setHidden(true);

    titleLabel_->setText(viewConfiguration.title());
    bodyLabel_->setAttributedText(viewConfiguration.body());
    bodyLabel_->setNumberOfLines(0);
}

// Clears the status line before the button returns, as both sit at the same place under the card.
// It serves both ways out of a request: at once after an error, and after the delay that follows a
// success.
void WelcomeViewReduced::showButton() {
    loading_->render(StatusView::State::none());
    useAnotherAccountButton_->setHidden(false);
    useAnotherAccountButton_->stopLoading();
}

void WelcomeViewReduced::render(const WelcomePhoneViewState& state) {
    std::visit(
        [this](const auto& value) {
            using S = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<S, WelcomePhoneViewState::Initial>) {
                loading_->render(StatusView::State::none());
                useAnotherAccountButton_->stopLoading();
                // A name of "Ana" gives "Continuar como Ana". No other state writes the card, so
                // its texts survive a failed request.
                welcomeCell_->title()->setText(kContinueAs + value.name);
                welcomeCell_->body()->setText(value.phone);
            } else if constexpr (std::is_same_v<S, WelcomePhoneViewState::Pushing>) {
                useAnotherAccountButton_->setHidden(true);
                loading_->render(StatusView::State::loading());
            } else if constexpr (std::is_same_v<S, WelcomePhoneViewState::Updating>) {
                loading_->render(StatusView::State::success());
                std::weak_ptr<WelcomeViewReduced> weak =
                    std::static_pointer_cast<WelcomeViewReduced>(shared_from_this());
                // The state is a reference that may be gone after the delay, so the completion is
                // copied. It runs outside the check on the view because it moves the flow on, and
                // losing the view must not stop that.
                async(*this, kSuccessDelay, [weak, completion = value.completion] {
                    if (auto self = weak.lock())
                        self->showButton();
                    // Calling an empty std::function throws, and a state can be made with one.
                    if (completion)
                        completion();
                });
            } else {
                // Of the four cases just Error gets here. A case added to the variant would land
                // here too unless it gets its own branch above. The error itself is not read; the
                // controller shows it.
                showButton();
            }
        },
        static_cast<const WelcomePhoneViewState::Cases&>(state));
}

void WelcomeViewReduced::didTapAnotherAccountButton() {
    if (auto delegate = delegate_.lock())
        delegate->userWantsToLogWithAnotherAccount();
}

} // namespace tessaline
