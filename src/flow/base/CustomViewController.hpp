#pragma once

#include <tessaline/platform/Process.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>
#include <string>
#include <typeinfo>

namespace tessaline {

namespace detail {
/// The unqualified name of a type, as view dumps show it ("MessageView").
std::string unqualifiedTypeName(const std::type_info& type);
} // namespace detail

/// The controller's root view as `V`, loading it first when needed. A root view of another type
/// is a programming error: the process stops.
template <class V> std::shared_ptr<V> customView(platform::ui::ViewController& controller) {
    const auto& view = controller.view();
    if (auto custom = std::dynamic_pointer_cast<V>(view))
        return custom;
    platform::fatal("Expected this view controller's view to be of type " +
                    detail::unqualifiedTypeName(typeid(V)) + " but got " +
                    (view ? view->typeName() : std::string("nothing")));
}

/// A view controller whose root view is of one type, `V` (a view class, or an interface that
/// its views adopt). Mixed into a view controller class.
template <class V> class CustomViewController {
public:
    using CustomView = V;

    virtual ~CustomViewController() = default;

    /// The root view as `V` (see the free function).
    std::shared_ptr<V> customView() {
        auto* controller = dynamic_cast<platform::ui::ViewController*>(this);
        if (!controller)
            platform::fatal("A custom view controller must be a view controller");
        return tessaline::customView<V>(*controller);
    }
};

} // namespace tessaline
