/*
 * Plays a short sideways shake on a view's layer and runs a callback when it ends. All shakes
 * share one delegate object that holds a single callback: shake() stores its completion there
 * before adding the animation, and a new shake overwrites the one before it, even on another view.
 */
#include "ui/components/Shakeable.hpp"

#include <tessaline/platform/ui/Animation.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

namespace {
using platform::ui::KeyframeAnimation;

// The one delegate of every shake, made on the first one.
class AnimationDelegate : public platform::ui::AnimationDelegate {
public:
    void animationDidStop(platform::ui::Animation& /*animation*/, bool finished) override {
        // An interrupted animation leaves the stored completion alone, as it may by then belong to
        // a newer shake.
        if (!finished)
            return;
        // Taken before it runs, so a shake started by the completion keeps its own.
        auto completion = std::move(shakeCompletion);
        shakeCompletion = nullptr;
        if (completion)
            completion();
    }

    std::function<void()> shakeCompletion;
};

std::shared_ptr<AnimationDelegate>& delegate() {
    static std::shared_ptr<AnimationDelegate> shared;
    return shared;
}
} // namespace

void Shakeable::shake(std::function<void()> completion) {
    // Shakeable is not a View itself, so this casts across to the View side of the object; without
    // one, nothing shakes and the completion is dropped uncalled.
    auto* view = dynamic_cast<platform::ui::View*>(this);
    if (!view)
        return;
    auto& shared = delegate();
    if (!shared)
        shared = std::make_shared<AnimationDelegate>();
    shared->shakeCompletion = std::move(completion);

    auto animation = KeyframeAnimation::create("transform.translation.x");
    animation->setTimingFunction(platform::ui::TimingFunction::linear);
    animation->setDuration(0.6);
    // Offsets from the resting place, swinging ever less (20, 10, 5) and ending at 0 so that the
    // view does not jump at the end.
    animation->setValues({-20, 20, -20, 20, -10, 10, -5, 5, 0});
    animation->setDelegate(shared);
    view->layer().addAnimation(animation, "shake");
}

void Shakeable::resetForTesting() {
    if (auto& shared = delegate())
        shared->shakeCompletion = nullptr;
}

} // namespace tessaline
