#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/View.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::platform::ui {

/// A control's state: flags over normal (0).
enum class ControlState : std::uint8_t { normal = 0, highlighted = 1, disabled = 2, selected = 4 };
constexpr ControlState operator|(ControlState a, ControlState b) {
    return ControlState(std::uint8_t(a) | std::uint8_t(b));
}
constexpr bool contains(ControlState set, ControlState flag) {
    return (std::uint8_t(set) & std::uint8_t(flag)) != 0;
}

enum class ControlEvent { touchDown, touchUpInside, valueChanged, editingChanged };

/// A view that sends actions for events. Targets are not retained (as the platform's): a raw
/// target must outlive the control; a shared target is held weakly.
class TESSALINE_PLATFORM_EXPORT Control : public View {
public:
    using View::View;

    bool isEnabled() const { return enabled_; }
    /// Overridable: subclasses restyle after calling this.
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    ControlState state() const;

    void addAction(std::function<void()> action, ControlEvent event = ControlEvent::touchUpInside);
    template <class T>
    void addTarget(T* target, void (T::*action)(),
                   ControlEvent event = ControlEvent::touchUpInside) {
        addAction([target, action] { (target->*action)(); }, event);
    }
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(),
                   ControlEvent event = ControlEvent::touchUpInside) {
        std::weak_ptr<T> weak = target;
        addAction(
            [weak, action] {
                if (auto strong = weak.lock())
                    ((*strong).*action)();
            },
            event);
    }
    /// Runs the actions registered for the event, in the order added.
    void sendActions(ControlEvent event);
    std::size_t actionCount(ControlEvent event) const;

    std::vector<std::string> debugAttributes() const override;

protected:
    /// Called when the state flags changed.
    virtual void stateDidChange() {}

private:
    struct Registration {
        ControlEvent event;
        std::function<void()> action;
    };
    std::vector<Registration> actions_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
};

TESSALINE_PLATFORM_EXPORT std::string toString(ControlState state);

} // namespace tessaline::platform::ui
