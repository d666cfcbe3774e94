#pragma once

#include "ui/components/Component.hpp"
#include "ui/components/ComponentView.hpp"
#include "ui/components/InputMaskEditor.hpp"
#include "ui/components/InputView.hpp"
#include "ui/validator/Validator.hpp"

#include <tessaline/platform/ui/Keyboard.hpp>

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {

/// The receiver of a form's validity, as a rule the screen or the form itself.
class ComposableDelegate {
public:
    virtual ~ComposableDelegate() = default;

    /// The whole form's validity, reported on every change of any component, also when it did
    /// not change.
    virtual void validationStatusChangedValid(bool valid) = 0;
    /// The component view whose validity was just reported; told before the form's validity.
    virtual void validationStatusChangedFor(ComponentView& /*view*/) {}
};

/// A form made of component views. A form that is a keyboard avoider stacks them with
/// `compose`, hears each validity report of their inputs and tells its composable delegate,
/// held weakly, whether the whole form is now valid. Main thread only.
class Composable : public ComponentViewDelegate {
public:
    std::shared_ptr<ComposableDelegate> composableDelegate() const {
        return composableDelegate_.lock();
    }
    void setComposableDelegate(std::weak_ptr<ComposableDelegate> delegate) {
        composableDelegate_ = std::move(delegate);
    }
    /// The records of the composed views, in order; empty at creation.
    const std::vector<ComponentPtr>& components() const { return components_; }

    // For a form that is a KeyboardAvoider.

    /// For each view in order: the form becomes its delegate, it joins the form through
    /// `addAvoiderSubview` and its component is appended. Composing again appends again. The form
    /// must be shared by then (call it after creation); a form that is no keyboard avoider stops
    /// the process.
    void compose(const std::vector<std::shared_ptr<ComponentView>>& views);
    /// Tells the composable delegate, when there is one, whether every component is valid; a
    /// component that has not reported counts as invalid, and a form without components as
    /// valid.
    void validationStatusChanged();
    /// The composable delegate hears which view changed, then the form's validity.
    void validationChanged(ComponentView& view) override;

    // For a form that is a view.

    /// Configures a labelled input in one call, in this order: placeholder; validator (the text
    /// already there is validated and reported at once); mask; the field's autocapitalisation
    /// (words, or none), keyboard and autocorrection. Answers the same input, for chaining.
    template <std::derived_from<InputView> I>
    static std::shared_ptr<I>
    configureInput(std::shared_ptr<I> input, std::string placeholder, bool autocapitalized,
                   platform::ui::KeyboardType keyboard,
                   platform::ui::TextAutocorrectionType autocorrection,
                   std::optional<InputMaskEditor> maskEditor, ValidatorPtr validator) {
        configure(*input, std::move(placeholder), autocapitalized, keyboard, autocorrection,
                  std::move(maskEditor), std::move(validator));
        return input;
    }

protected:
    Composable() = default;

private:
    static void configure(InputView& input, std::string placeholder, bool autocapitalized,
                          platform::ui::KeyboardType keyboard,
                          platform::ui::TextAutocorrectionType autocorrection,
                          std::optional<InputMaskEditor> maskEditor, ValidatorPtr validator);

    std::weak_ptr<ComposableDelegate> composableDelegate_;
    std::vector<ComponentPtr> components_;
};

} // namespace tessaline
