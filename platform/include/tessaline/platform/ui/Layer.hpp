#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/Animation.hpp>
#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Geometry.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::platform::ui {

/// What a view draws with: corner, border, clipping, sublayers and the animations on it.
class TESSALINE_PLATFORM_EXPORT Layer : public std::enable_shared_from_this<Layer> {
public:
    struct Entry {
        std::optional<std::string> key;
        AnimationPtr animation;
    };

    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    std::optional<Color> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> color) { borderColor_ = color; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
    Rect frame() const { return frame_; }
    void setFrame(Rect frame) { frame_ = frame; }

    // Sublayers, back to front.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void removeFromSuperlayer();
    Layer* superlayer() const { return superlayer_; }

    // Animations. Adding under a key replaces the animation under that key (which stops
    // unfinished); an animation ends on the process clock after its total duration and is then
    // removed unless told otherwise. Delegates hear of a stop on a later main-loop turn.
    void addAnimation(AnimationPtr animation, std::optional<std::string> key = std::nullopt);
    AnimationPtr animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    /// Every animation on the layer, keyed or not, in the order added.
    std::vector<Entry> animations() const;
    void removeAnimation(const std::string& key);
    void removeAllAnimations();

    /// The type's name, for dumps.
    virtual std::string typeName() const { return "Layer"; }

private:
    struct Running {
        std::uint64_t id;
        Entry entry;
        bool finished = false;
    };
    void finish(std::uint64_t id);
    static void notifyStopped(const AnimationPtr& animation, bool finished);

    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    std::optional<Color> borderColor_;
    bool masksToBounds_ = false;
    Rect frame_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    Layer* superlayer_ = nullptr;
    std::vector<Running> running_;
    std::uint64_t nextId_ = 1;
};

/// A layer filled with a gradient between colours at locations from 0 to 1, in the layer's unit
/// space from startPoint to endPoint.
class TESSALINE_PLATFORM_EXPORT GradientLayer : public Layer {
public:
    static std::shared_ptr<GradientLayer> create() { return std::make_shared<GradientLayer>(); }

    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors) { colors_ = std::move(colors); }
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations) { locations_ = std::move(locations); }
    Point startPoint() const { return start_; }
    void setStartPoint(Point p) { start_ = p; }
    Point endPoint() const { return end_; }
    void setEndPoint(Point p) { end_ = p; }

    std::string typeName() const override { return "GradientLayer"; }

private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    Point start_{0.5, 0};
    Point end_{0.5, 1};
};

} // namespace tessaline::platform::ui
