/*
 * Stores titles, attributed titles, title colours and images by control state, and shows those of
 * the current state in a label and an image view. The setters and stateDidChange() all end in
 * refresh(), which reads the values back through lookup(), so the two subviews are never a source
 * of truth.
 */
#include "tessaline/platform/ui/Button.hpp"

namespace tessaline::platform::ui {

Button::Button(Type type)
    : type_(type), titleLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    addSubview(imageView_);
    addSubview(titleLabel_);
    // Gives the label its default colour before a setter has been called.
    refresh();
}

// Looks for the exact combination of flags and then for normal, with nothing in between. A button
// both highlighted and selected does not use a value set for highlighted alone.
template <class V>
std::optional<V> Button::lookup(const std::map<ControlState, V>& values, ControlState state) {
    if (auto found = values.find(state); found != values.end())
        return found->second;
    if (auto found = values.find(ControlState::normal); found != values.end())
        return found->second;
    return std::nullopt;
}

std::optional<std::string> Button::title(ControlState state) const {
    return lookup(titles_, state);
}

// Null removes the entry, so the state falls back to the normal title. An empty string is stored
// and hides that fallback.
void Button::setTitle(std::optional<std::string> title, ControlState state) {
    if (title)
        titles_[state] = std::move(*title);
    else
        titles_.erase(state);
    refresh();
}

std::optional<AttributedString> Button::attributedTitle(ControlState state) const {
    return lookup(attributedTitles_, state);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, ControlState state) {
    if (title)
        attributedTitles_[state] = std::move(*title);
    else
        attributedTitles_.erase(state);
    refresh();
}

std::optional<Color> Button::titleColor(ControlState state) const {
    return lookup(titleColors_, state);
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refresh();
}

ImagePtr Button::image(ControlState state) const {
    // setImage() erases on null, so null here means that neither this state nor normal has an
    // image.
    return lookup(images_, state).value_or(nullptr);
}

void Button::setImage(ImagePtr image, ControlState state) {
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    refresh();
}

std::optional<std::string> Button::currentTitle() const {
    return title(state());
}
std::optional<AttributedString> Button::currentAttributedTitle() const {
    return attributedTitle(state());
}
ImagePtr Button::currentImage() const {
    return image(state());
}

Color Button::currentTitleColor() const {
    // A colour set for normal reaches the other states through lookup(), so the defaults apply
    // only when both lookups miss.
    if (auto color = titleColor(state()))
        return *color;
    // The platform's defaults: white for a custom button, the tint for a system one.
    if (type_ == Type::system)
        return tintColor().value_or(Color(0, 122.0 / 255, 1, 1));
    return Color::white();
}

// Keeps the same precedence as refresh(), attributed before plain, so the text reported is the one
// shown.
std::optional<std::string> Button::debugText() const {
    if (auto attributed = currentAttributedTitle())
        return attributed->displayText();
    return currentTitle();
}

std::vector<std::string> Button::debugAttributes() const {
    auto attributes = Control::debugAttributes();
    // Its image view is not listed, so an image-only button names its image itself.
    if (debugText().value_or("").empty())
        for (auto& fact : imageView_->debugAttributes())
            attributes.push_back(std::move(fact));
    return attributes;
}

// Control calls this after storing the changed flag, so state() already gives the new value.
void Button::stateDidChange() {
    refresh();
}

void Button::refresh() {
    // An attributed title set only for normal still beats a plain title set for the exact state,
    // because the fallback happens within each kind first.
    if (auto attributed = currentAttributedTitle())
        titleLabel_->setAttributedText(*attributed);
    else
        titleLabel_->setText(currentTitle().value_or(""));
    titleLabel_->setTextColor(currentTitleColor());
    imageView_->setImage(currentImage());
}

} // namespace tessaline::platform::ui
