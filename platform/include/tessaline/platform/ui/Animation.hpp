#pragma once

#include <tessaline/platform/Export.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::platform::ui {

class Animation;

/// Told when a layer animation ends: finished is false when it was removed or replaced first.
class TESSALINE_PLATFORM_EXPORT AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStop(Animation& animation, bool finished) = 0;
};

enum class TimingFunction { defaultTiming, linear, easeIn, easeOut, easeInEaseOut };

/// A layer animation: recorded on its layer and finished on the process clock after
/// duration × repeat count; nothing is drawn.
class TESSALINE_PLATFORM_EXPORT Animation {
public:
    /// The duration used when none is set.
    static constexpr double kDefaultDuration = 0.25;

    virtual ~Animation() = default;

    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    /// How many times it plays; 0 plays once. A huge count never ends on its own.
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double count) { repeatCount_ = count; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
    TimingFunction timingFunction() const { return timing_; }
    void setTimingFunction(TimingFunction timing) { timing_ = timing; }
    /// Held strongly, as the platform does.
    const std::shared_ptr<AnimationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<AnimationDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// Seconds from being added to finishing; none when it never finishes on its own.
    std::optional<double> totalDuration() const;

private:
    double duration_ = 0;
    double repeatCount_ = 0;
    bool removedOnCompletion_ = true;
    TimingFunction timing_ = TimingFunction::defaultTiming;
    std::shared_ptr<AnimationDelegate> delegate_;
};

/// An animation of one layer property, named by key path ("transform.rotation").
class TESSALINE_PLATFORM_EXPORT PropertyAnimation : public Animation {
public:
    explicit PropertyAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}
    const std::string& keyPath() const { return keyPath_; }

private:
    std::string keyPath_;
};

class TESSALINE_PLATFORM_EXPORT BasicAnimation : public PropertyAnimation {
public:
    using PropertyAnimation::PropertyAnimation;
    static std::shared_ptr<BasicAnimation> create(std::string keyPath) {
        return std::make_shared<BasicAnimation>(std::move(keyPath));
    }

    std::optional<double> fromValue() const { return from_; }
    void setFromValue(std::optional<double> value) { from_ = value; }
    std::optional<double> toValue() const { return to_; }
    void setToValue(std::optional<double> value) { to_ = value; }

private:
    std::optional<double> from_;
    std::optional<double> to_;
};

class TESSALINE_PLATFORM_EXPORT KeyframeAnimation : public PropertyAnimation {
public:
    using PropertyAnimation::PropertyAnimation;
    static std::shared_ptr<KeyframeAnimation> create(std::string keyPath) {
        return std::make_shared<KeyframeAnimation>(std::move(keyPath));
    }

    const std::vector<double>& values() const { return values_; }
    void setValues(std::vector<double> values) { values_ = std::move(values); }
    /// Empty: the values are spread evenly over the duration.
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> times) { keyTimes_ = std::move(times); }

private:
    std::vector<double> values_;
    std::vector<double> keyTimes_;
};

/// A transition drawn over the layer's next change of content.
class TESSALINE_PLATFORM_EXPORT Transition : public Animation {
public:
    enum class Type { fade, moveIn, push, reveal };
    enum class Subtype { none, fromRight, fromLeft, fromTop, fromBottom };

    static std::shared_ptr<Transition> create() { return std::make_shared<Transition>(); }

    Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    Subtype subtype() const { return subtype_; }
    void setSubtype(Subtype subtype) { subtype_ = subtype; }

private:
    Type type_ = Type::fade;
    Subtype subtype_ = Subtype::none;
};

using AnimationPtr = std::shared_ptr<Animation>;

} // namespace tessaline::platform::ui
