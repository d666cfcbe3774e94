/*
 * Holds what the password layouts share: the choice of layout, the error texts and the question
 * whether this is a confirmation. The helpers accept a missing error or data source and fall back
 * to no text or to the first-entry behaviour.
 */
#include "screens/password/PasswordView.hpp"

#include "foundation/errors/InternalError.hpp"
#include "screens/password/PasswordViewFull.hpp"
#include "screens/password/PasswordViewReduced.hpp"
#include "ui/generated/Localization.hpp"

namespace tessaline {

namespace detail {

// A null error fails the cast just as a foreign error type does, and both give no text.
std::optional<std::string> passwordErrorMessage(const ErrorPtr& error) {
    const auto* internal = dynamic_cast<const InternalError*>(error.get());
    if (!internal)
        return std::nullopt;
    switch (internal->kind()) {
    case InternalError::Kind::missingPayload:
        return Localization::errorMissingPayload();
    case InternalError::Kind::missingParameter:
        return Localization::errorMissingParameter();
    case InternalError::Kind::passwordsDontMatch:
        return Localization::errorPasswordsDontMatch();
    case InternalError::Kind::noStep:
        return Localization::errorNoStepFound();
    case InternalError::Kind::missingPresentationContext:
        return "Missing presentation context";
    }
    // Reached only by a kind that the switch doesn't list, which then shows no text.
    return std::nullopt;
}

bool isConfirmation(const std::weak_ptr<PasswordViewDatasource>& datasource) {
    auto source = datasource.lock();
    return source && source->isConfirmation();
}

} // namespace detail

std::shared_ptr<platform::ui::View>
PasswordViewCreator::view(std::optional<SlideUpScale> scale,
                          std::shared_ptr<const PasswordViewConfiguration> viewConfiguration,
                          std::weak_ptr<PasswordDelegate> delegate,
                          std::weak_ptr<PasswordViewDatasource> datasource) {
    // An empty optional never equals a value, so a missing height falls through to the full
    // layout. That path dereferences the configuration, which therefore must not be null.
    if (scale == SlideUpScale::reduced) {
        auto view = PasswordViewReduced::create(std::move(viewConfiguration), std::move(delegate));
        view->setDatasource(std::move(datasource));
        return view;
    }
    auto view = PasswordViewFull::create(*viewConfiguration, std::move(delegate));
    view->setDatasource(std::move(datasource));
    return view;
}

} // namespace tessaline
