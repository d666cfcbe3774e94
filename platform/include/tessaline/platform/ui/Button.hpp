#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/AttributedString.hpp>
#include <tessaline/platform/ui/Control.hpp>
#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/Label.hpp>

#include <map>
#include <optional>
#include <string>

namespace tessaline::platform::ui {

/// A push button with a title, title colour and image per state; a state without its own value
/// shows the normal state's. Its title label and image view show the current values.
class TESSALINE_PLATFORM_EXPORT Button : public Control {
public:
    enum class Type { custom, system };

    explicit Button(Type type = Type::custom);
    static std::shared_ptr<Button> create(Type type = Type::custom) {
        return std::make_shared<Button>(type);
    }

    Type buttonType() const { return type_; }

    std::optional<std::string> title(ControlState state) const;
    virtual void setTitle(std::optional<std::string> title, ControlState state);
    std::optional<AttributedString> attributedTitle(ControlState state) const;
    void setAttributedTitle(std::optional<AttributedString> title, ControlState state);
    std::optional<Color> titleColor(ControlState state) const;
    void setTitleColor(std::optional<Color> color, ControlState state);
    ImagePtr image(ControlState state) const;
    void setImage(ImagePtr image, ControlState state);

    /// The values shown in the current state.
    std::optional<std::string> currentTitle() const;
    std::optional<AttributedString> currentAttributedTitle() const;
    Color currentTitleColor() const;
    ImagePtr currentImage() const;

    const LabelPtr& titleLabel() const { return titleLabel_; }
    const ImageViewPtr& imageView() const { return imageView_; }

    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets) { titleInsets_ = insets; }

    std::optional<std::string> debugText() const override;
    /// Adds "image=<name>" when the button shows an image and no title.
    std::vector<std::string> debugAttributes() const override;

protected:
    void stateDidChange() override;

private:
    template <class V>
    static std::optional<V> lookup(const std::map<ControlState, V>& values, ControlState state);
    void refresh();

    Type type_;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, AttributedString> attributedTitles_;
    std::map<ControlState, Color> titleColors_;
    std::map<ControlState, ImagePtr> images_;
    LabelPtr titleLabel_;
    ImageViewPtr imageView_;
    EdgeInsets titleInsets_;
};

using ButtonPtr = std::shared_ptr<Button>;

} // namespace tessaline::platform::ui
