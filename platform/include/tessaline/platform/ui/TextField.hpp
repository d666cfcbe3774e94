#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/TextCharacters.hpp>
#include <tessaline/platform/ui/AttributedString.hpp>
#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Control.hpp>
#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/Keyboard.hpp>
#include <tessaline/platform/ui/Label.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tessaline::platform::ui {

class TextField;

/// What a text field asks and tells its delegate. Every operation is optional: the field calls
/// only those the delegate says it implements, and an absent "should" operation counts as
/// allowed. A delegate that passes calls on to another (a keyboard avoider) asks it the same.
class TESSALINE_PLATFORM_EXPORT TextFieldDelegate {
public:
    enum class Operation : std::uint8_t {
        shouldBeginEditing,
        didBeginEditing,
        shouldEndEditing,
        didEndEditing,
        shouldClear,
        shouldChangeCharacters,
        shouldReturn,
    };

    virtual ~TextFieldDelegate() = default;

    /// Whether this delegate answers the operation.
    virtual bool implements(Operation operation) const = 0;

    virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
    virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidEndEditing(TextField& /*field*/) {}
    virtual bool textFieldShouldClear(TextField& /*field*/) { return true; }
    /// Asked before a typed edit replaces `range` (UTF-16 units of the current text) by
    /// `replacement`; false leaves the text as it is.
    virtual bool textFieldShouldChangeCharacters(TextField& /*field*/, UTF16Range /*range*/,
                                                 const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

/// One line of editable text. Text set in code asks and tells nothing. A typed edit (what the
/// keyboard, a paste or the clear button does, and what the UI driver simulates) first asks the
/// delegate's should-change (or should-clear) and, only when allowed, replaces the text, puts
/// the cursor after the replacement and sends `ControlEvent::editingChanged`. A tap on an
/// enabled field makes it first responder; while it is, the application shows its keyboard
/// (`inputView()`, else the system keyboard of its type) with `inputAccessoryView()` above.
/// A secure field's text never appears in a dump. Main thread only.
class TESSALINE_PLATFORM_EXPORT TextField : public Control {
public:
    explicit TextField(Rect frame = {});
    static std::shared_ptr<TextField> create(Rect frame = {}) {
        return std::make_shared<TextField>(frame);
    }

    /// The text; the empty text when there is none.
    const std::string& text() const { return text_; }
    /// Replaces the text and puts the cursor at its end; asks and sends nothing.
    void setText(std::string text);
    bool hasText() const { return !text_.empty(); }

    /// Black until set.
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    /// The system font of 17 points until set.
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = font; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    /// Shown while the field has no text.
    const std::optional<AttributedString>& attributedPlaceholder() const { return placeholder_; }
    void setAttributedPlaceholder(std::optional<AttributedString> placeholder) {
        placeholder_ = std::move(placeholder);
    }

    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }
    TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(TextAutocorrectionType type) { autocorrection_ = type; }

    /// Shown in place of the system keyboard while the field is first responder.
    const ViewPtr& inputView() const { return inputView_; }
    void setInputView(ViewPtr view) { inputView_ = std::move(view); }
    /// Shown above the keyboard while the field is first responder.
    const ViewPtr& inputAccessoryView() const { return accessoryView_; }
    void setInputAccessoryView(ViewPtr view) { accessoryView_ = std::move(view); }

    /// Held weakly.
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    /// The cursor, or the selected part of the text (UTF-16 units); at the end until moved.
    UTF16Range selectedRange() const { return selection_; }
    /// Clamped to the text.
    void setSelectedRange(UTF16Range range);

    // Typing, as the keyboard does it. Each answers whether the text changed.
    /// One typed edit of the range: asked, then applied and reported.
    bool replace(UTF16Range range, const std::string& replacement);
    /// Types the text at the cursor (over the selection) as one edit.
    bool insertText(const std::string& text);
    /// Deletes the selection, else the character before the cursor; on an empty field, or
    /// with the cursor at the start, nothing is asked.
    bool deleteBackward();
    /// The clear button: asks should-clear, then empties the text and reports the change. An
    /// empty field shows no clear button: nothing is asked.
    bool clear();
    /// The return key: answers the delegate's should-return (true when it has none).
    bool returnKey();

    /// An enabled field can become first responder, even while hidden.
    bool canBecomeFirstResponder() const override;

    /// The text, one "•" per character when secure; the placeholder is an attribute.
    std::optional<std::string> debugText() const override;
    /// Adds "first responder", "secure" and "placeholder=..." (while empty).
    std::vector<std::string> debugAttributes() const override;

protected:
    bool shouldBecomeFirstResponder() override;
    bool shouldResignFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    bool asks(TextFieldDelegate::Operation operation) const;

    std::string text_;
    Color textColor_ = Color::black();
    Font font_ = Font::systemFont(17);
    TextAlignment alignment_ = TextAlignment::natural;
    std::optional<AttributedString> placeholder_;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::defaultType;
    ReturnKeyType returnKeyType_ = ReturnKeyType::defaultType;
    TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::sentences;
    TextAutocorrectionType autocorrection_ = TextAutocorrectionType::defaultType;
    ViewPtr inputView_;
    ViewPtr accessoryView_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    UTF16Range selection_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

} // namespace tessaline::platform::ui
