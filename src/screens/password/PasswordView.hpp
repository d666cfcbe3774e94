#pragma once

#include "screens/password/PasswordViewConfiguration.hpp"
#include "screens/password/PasswordViewState.hpp"
#include "ui/components/HiddenDigitsInput.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// Told that the four digits are complete and the user goes on. Held weakly.
class PasswordDelegate {
public:
    virtual ~PasswordDelegate() = default;
    virtual void userDidFinishRegistering() = 0;
};

/// Answers whether the screen confirms a first entry. Held weakly; a data source that has gone
/// reads as the first-entry screen.
class PasswordViewDatasource {
public:
    virtual ~PasswordViewDatasource() = default;
    virtual bool isConfirmation() const = 0;
};

/// What both password layouts offer their controller. A layout is a view as well.
class PasswordView {
public:
    virtual ~PasswordView() = default;

    virtual std::shared_ptr<PasswordViewDatasource> datasource() const = 0;
    virtual void setDatasource(std::weak_ptr<PasswordViewDatasource> datasource) = 0;
    virtual const HiddenDigitsInputPtr& passwordInput() const = 0;
    /// The first-entry screen shows no progress: a success clears the digits and goes on at
    /// once. The confirmation screen shows loading, then success for 0.5 s before going on. A
    /// failure clears the digits and shakes them; an internal error also shows its text under
    /// them.
    virtual void render(const PasswordViewState& state) = 0;
};

namespace detail {
/// The text an internal error shows under the digits; none for any other error.
std::optional<std::string> passwordErrorMessage(const ErrorPtr& error);
/// The datasource's answer; false when it has gone.
bool isConfirmation(const std::weak_ptr<PasswordViewDatasource>& datasource);
} // namespace detail

/// Builds the layout for the sheet's height.
struct PasswordViewCreator {
    /// The reduced layout at the reduced height; the full one at full screen or without a
    /// height.
    static std::shared_ptr<platform::ui::View>
    view(std::optional<SlideUpScale> scale,
         std::shared_ptr<const PasswordViewConfiguration> viewConfiguration,
         std::weak_ptr<PasswordDelegate> delegate,
         std::weak_ptr<PasswordViewDatasource> datasource);
};

} // namespace tessaline
