/*
 * Keeps a tree of layers and the list of animations on each. Nothing is drawn here: an added
 * animation gets an id, and a main loop timer passes that id to finish when its time is up.
 * Parents own their sublayers, while the pointer back up is a plain one that must be cleared
 * whenever the two part. An animation stopped early reports to its delegate through the main loop
 * instead.
 */
#include "tessaline/platform/ui/Layer.hpp"

#include "tessaline/platform/dispatch/MainLoop.hpp"

#include <algorithm>
#include <cmath>

namespace tessaline::platform::ui {

std::optional<double> Animation::totalDuration() const {
    // A duration of zero or less falls back to the default. Duration 2 with repeat count 3 gives
    // 6; an empty result makes addAnimation set no timer.
    const double once = duration_ > 0 ? duration_ : kDefaultDuration;
    const double total = once * (repeatCount_ > 0 ? repeatCount_ : 1);
    // A repeat count meant as "forever" (the largest float) never ends on any clock we run.
    if (!std::isfinite(total) || total > 1e12)
        return std::nullopt;
    return total;
}

Layer::~Layer() {
    for (auto& sublayer : sublayers_)
        sublayer->superlayer_ = nullptr;
    // Animations on a layer that goes away never finish.
    for (auto& running : running_)
        if (!running.finished)
            notifyStopped(running.entry.animation, false);
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    insertSublayer(std::move(layer), sublayers_.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    if (!layer || layer.get() == this)
        return;
    auto keep = layer;
    // Detaching comes first, so the index counts the list without this layer. Moving a to index 3
    // in [a, b, c] shrinks the list to two, and the index is clamped to 2.
    layer->removeFromSuperlayer();
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), layer);
    layer->superlayer_ = this;
}

void Layer::removeFromSuperlayer() {
    if (!superlayer_)
        return;
    auto& siblings = superlayer_->sublayers_;
    // Cleared before the erase, which may drop the last reference and destroy this layer.
    superlayer_ = nullptr;
    std::erase_if(siblings, [this](const auto& layer) { return layer.get() == this; });
}

void Layer::addAnimation(AnimationPtr animation, std::optional<std::string> key) {
    if (!animation)
        return;
    // A key names one animation at a time, so an earlier one under it is stopped first.
    if (key)
        removeAnimation(*key);
    // Each animation gets a new id, so the timer of a removed one finds nothing, even if its key
    // is in use again.
    const auto id = nextId_++;
    running_.push_back({id, {std::move(key), animation}, false});
    if (auto total = animation->totalDuration()) {
        std::weak_ptr<Layer> weak = weak_from_this();
        MainLoop::main().asyncAfter(*total, [weak, id] {
            if (auto layer = weak.lock())
                layer->finish(id);
        });
    }
}

void Layer::finish(std::uint64_t id) {
    auto it = std::find_if(running_.begin(), running_.end(),
                           [id](const Running& running) { return running.id == id; });
    if (it == running_.end())
        return;
    auto animation = it->entry.animation;
    // An animation that stays is marked finished: it can still be found by key, and removing it
    // later sends no second notice.
    if (animation->isRemovedOnCompletion())
        running_.erase(it);
    else
        it->finished = true;
    if (auto delegate = animation->delegate())
        delegate->animationDidStop(*animation, true);
}

void Layer::notifyStopped(const AnimationPtr& animation, bool finished) {
    if (!animation->delegate())
        return;
    // Queued so that no delegate runs in the middle of a removal or the destructor. The animation
    // is captured, not the layer, which may be gone by then.
    MainLoop::main().async([animation, finished] {
        if (auto delegate = animation->delegate())
            delegate->animationDidStop(*animation, finished);
    });
}

AnimationPtr Layer::animation(const std::string& key) const {
    for (const auto& running : running_)
        if (running.entry.key == key)
            return running.entry.animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& running : running_)
        if (running.entry.key)
            keys.push_back(*running.entry.key);
    return keys;
}

std::vector<Layer::Entry> Layer::animations() const {
    std::vector<Entry> entries;
    for (const auto& running : running_)
        entries.push_back(running.entry);
    return entries;
}

void Layer::removeAnimation(const std::string& key) {
    auto it = std::find_if(running_.begin(), running_.end(),
                           [&](const Running& running) { return running.entry.key == key; });
    if (it == running_.end())
        return;
    auto stopped = std::move(*it);
    running_.erase(it);
    if (!stopped.finished)
        notifyStopped(stopped.entry.animation, false);
}

void Layer::removeAllAnimations() {
    // The list is emptied before any notice is queued; clear() is needed because a moved-from
    // vector has no promised content.
    auto removed = std::move(running_);
    running_.clear();
    for (auto& running : removed)
        if (!running.finished)
            notifyStopped(running.entry.animation, false);
}

} // namespace tessaline::platform::ui
