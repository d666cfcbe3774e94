#pragma once

#include "ui/components/BasicInput.hpp"
#include "ui/components/Component.hpp"
#include "ui/components/Input.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <string>

namespace tessaline {

class ComponentView;

/// Told whenever a component view's input reports its validity.
class ComponentViewDelegate {
public:
    virtual ~ComponentViewDelegate() = default;
    virtual void validationChanged(ComponentView& view) = 0;
};

/// Wraps one input, pinned to all its edges, and keeps the input's component current: each
/// reported text becomes the component's value (through its formatter when it has one) and each
/// reported validity its `isValid`; a validity report then goes on to the delegate, held
/// weakly. Made by `create`, which makes the view the input's owner. Main thread only.
class ComponentView : public platform::ui::View, public InputDelegate {
    struct Token {};

public:
    static std::shared_ptr<ComponentView> create(std::shared_ptr<BasicInput> view,
                                                 std::shared_ptr<Component> component);
    ComponentView(Token, std::shared_ptr<BasicInput> view, std::shared_ptr<Component> component);

    /// The wrapped input.
    const std::shared_ptr<BasicInput>& view() const { return view_; }
    /// The record it fills, the one the form keeps.
    const std::shared_ptr<Component>& component() const { return component_; }
    std::shared_ptr<ComponentViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ComponentViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// Stores the text, in its transport form when the component has a formatter (which may
    /// give none); tells nobody.
    void inputValueChanged(BasicInput& input, const std::string& value) override;
    /// Stores the validity, then tells the delegate while it lives.
    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;

private:
    std::shared_ptr<BasicInput> view_;
    std::shared_ptr<Component> component_;
    std::weak_ptr<ComponentViewDelegate> delegate_;
};

using ComponentViewPtr = std::shared_ptr<ComponentView>;

} // namespace tessaline
