/*
 * Connects an input to the form record it fills. Reports arrive from the input as its delegate;
 * texts end in the component, while validity is stored there and then passed on to the form.
 */
#include "ui/components/ComponentView.hpp"

#include <tessaline/platform/Process.hpp>

namespace tessaline {

namespace layout = platform::ui::layout;

std::shared_ptr<ComponentView> ComponentView::create(std::shared_ptr<BasicInput> view,
                                                     std::shared_ptr<Component> component) {
    auto componentView =
        std::make_shared<ComponentView>(Token{}, std::move(view), std::move(component));
    // Done after construction because the input is handed a shared pointer to this view.
    componentView->view_->setDelegate(componentView);
    return componentView;
}

ComponentView::ComponentView(Token, std::shared_ptr<BasicInput> view,
                             std::shared_ptr<Component> component)
    : view_(std::move(view)), component_(std::move(component)) {
    // Tests the members, since the parameters were emptied by the moves above.
    if (!view_ || !component_)
        platform::fatal("A component view needs its input and its component");
    addSubview(view_);
    layout::activate(layout::edges(*view_, *this));
}

void ComponentView::inputValueChanged(BasicInput& /*input*/, const std::string& value) {
    if (auto format = component_->formatter())
        component_->setValue(format(value));
    else
        component_->setValue(value);
}

void ComponentView::inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) {
    // Stored before the delegate is told, because a `Composable` reads every component's validity
    // during that call.
    component_->setIsValid(isValid);
    if (auto delegate = delegate_.lock())
        delegate->validationChanged(*this);
}

} // namespace tessaline
