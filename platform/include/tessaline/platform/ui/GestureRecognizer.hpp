#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/Geometry.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::platform::ui {

class View;

/// Turns touches on its view into actions. Headless: the touch source (the window's tap, a test,
/// the UI driver) moves its state, and each move into began, changed, ended or cancelled sends
/// the actions.
class TESSALINE_PLATFORM_EXPORT GestureRecognizer
    : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { possible, began, changed, ended, cancelled, failed };
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    /// Adds an action; the recogniser keeps it.
    void addAction(Action action) { actions_.push_back(std::move(action)); }
    /// Adds `target->action(recognizer)`; the target is held weakly, a vanished one is skipped.
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(GestureRecognizer&)) {
        std::weak_ptr<T> weak = target;
        actions_.push_back([weak, action](GestureRecognizer& recognizer) {
            if (auto strong = weak.lock())
                ((*strong).*action)(recognizer);
        });
    }

    State state() const { return state_; }
    /// Moves the state and sends the actions for began, changed, ended and cancelled. A disabled
    /// recogniser stays possible. Ended, cancelled and failed return to possible afterwards only
    /// through the next touch (reset()).
    void setState(State state);
    void reset() { state_ = State::possible; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    /// Whether a control or field under the touch keeps it to itself: true (the default), and
    /// this recogniser does not act on a touch that a control or field takes; false, and both
    /// act.
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    /// The view it is attached to; cleared when removed.
    View* view() const { return view_; }

    /// The last touch location in the view's space.
    Point location() const { return location_; }
    void setLocation(Point location) { location_ = location; }

    virtual std::string typeName() const { return "GestureRecognizer"; }

private:
    friend class View;

    std::vector<Action> actions_;
    State state_ = State::possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    View* view_ = nullptr;
    Point location_;
};

class TESSALINE_PLATFORM_EXPORT TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create() {
        return std::make_shared<TapGestureRecognizer>();
    }
    std::string typeName() const override { return "TapGestureRecognizer"; }
};

/// Screen edges, combinable as flags.
enum class RectEdge : std::uint8_t { none = 0, top = 1, left = 2, bottom = 4, right = 8, all = 15 };
constexpr RectEdge operator|(RectEdge a, RectEdge b) {
    return RectEdge(std::uint8_t(a) | std::uint8_t(b));
}
constexpr bool contains(RectEdge set, RectEdge edge) {
    return (std::uint8_t(set) & std::uint8_t(edge)) != 0;
}

/// A pan that starts at an edge of the screen.
class TESSALINE_PLATFORM_EXPORT ScreenEdgePanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<ScreenEdgePanGestureRecognizer> create(RectEdge edges = RectEdge::none) {
        auto recognizer = std::make_shared<ScreenEdgePanGestureRecognizer>();
        recognizer->setEdges(edges);
        return recognizer;
    }
    RectEdge edges() const { return edges_; }
    void setEdges(RectEdge edges) { edges_ = edges; }
    std::string typeName() const override { return "ScreenEdgePanGestureRecognizer"; }

private:
    RectEdge edges_ = RectEdge::none;
};

TESSALINE_PLATFORM_EXPORT std::string toString(GestureRecognizer::State state);

} // namespace tessaline::platform::ui
