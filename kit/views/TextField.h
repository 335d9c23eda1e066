#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/Control.h"
#include "kit/views/Keyboard.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

class DrawingContext;
class TextField;

// When a field shows its clear button; never while the field is empty.
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
// Where a field's single line sits between its top and bottom edges.
enum class ContentVerticalAlignment { Center, Top, Bottom };

// What a text field asks and tells its owner. Ranges count code points of the text as it stands
// before the change.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    struct TextFieldShouldBeginEditing {
        virtual ~TextFieldShouldBeginEditing() = default;
        virtual bool textFieldShouldBeginEditing(TextField& textField) = 0;
    };
    struct TextFieldDidBeginEditing {
        virtual ~TextFieldDidBeginEditing() = default;
        virtual void textFieldDidBeginEditing(TextField& textField) = 0;
    };
    struct TextFieldShouldEndEditing {
        virtual ~TextFieldShouldEndEditing() = default;
        virtual bool textFieldShouldEndEditing(TextField& textField) = 0;
    };
    struct TextFieldDidEndEditing {
        virtual ~TextFieldDidEndEditing() = default;
        virtual void textFieldDidEndEditing(TextField& textField) = 0;
    };
    // Asked for every edit a person makes: a typed character, a deletion, a paste or an input
    // method's result, each as one replacement. False leaves the text as it was.
    struct ShouldChangeCharactersInRange {
        virtual ~ShouldChangeCharactersInRange() = default;
        virtual bool shouldChangeCharactersInRange(TextField& textField,
                                                   Range range,
                                                   const std::string& replacementString) = 0;
    };
    // The clear button was tapped; false keeps the text.
    struct TextFieldShouldClear {
        virtual ~TextFieldShouldClear() = default;
        virtual bool textFieldShouldClear(TextField& textField) = 0;
    };
    // The return key; the field itself does nothing more.
    struct TextFieldShouldReturn {
        virtual ~TextFieldShouldReturn() = default;
        virtual bool textFieldShouldReturn(TextField& textField) = 0;
    };
};

// One line of editable text with a placeholder, secure entry and a clear button. A tap begins
// editing; the window then hands it the host's text and keys. The caret and every range count
// code points. Text set in code goes past the delegate. Main thread only.
class TextField : public Control {
public:
    static std::shared_ptr<TextField> create(const Rect& frame = {});
    ~TextField() override;

    [[nodiscard]] const std::string& text() const { return m_text; }
    // Puts the caret at the end and drops any composition.
    void setText(std::string text);
    [[nodiscard]] const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    // System font 17 by default.
    [[nodiscard]] const Font& font() const { return m_font; }
    void setFont(const Font& font);
    [[nodiscard]] const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    [[nodiscard]] TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    // Top by default, as the platform's controls.
    [[nodiscard]] ContentVerticalAlignment contentVerticalAlignment() const {
        return m_verticalAlignment;
    }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);
    // Draws one bullet per code point.
    [[nodiscard]] bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    [[nodiscard]] TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    [[nodiscard]] KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    [[nodiscard]] ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    [[nodiscard]] AutocapitalizationType autocapitalizationType() const {
        return m_autocapitalizationType;
    }
    void setAutocapitalizationType(AutocapitalizationType type) { m_autocapitalizationType = type; }

    [[nodiscard]] std::weak_ptr<TextFieldDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate);

    [[nodiscard]] bool isEditing() const { return isFirstResponder(); }
    // In code points, 0 to the text's length.
    [[nodiscard]] std::size_t caretIndex() const { return m_caret; }
    void setCaretIndex(std::size_t index);
    [[nodiscard]] const std::string& markedText() const { return m_markedText; }
    // The line as drawn: the text, or its bullets under secure entry.
    [[nodiscard]] std::string visibleText() const;

    // In bounds coordinates. The text and the placeholder take the bounds' full height, less
    // the clear button's room while it shows.
    [[nodiscard]] Rect textRect() const;
    [[nodiscard]] Rect placeholderRect() const { return textRect(); }
    [[nodiscard]] Rect clearButtonRect() const;
    [[nodiscard]] const std::shared_ptr<Control>& clearButton() const { return m_clearButton; }

    // Replaces the placeholder drawing of every field (null puts the plain one back); it runs
    // while a field with an empty text draws.
    using PlaceholderDrawer =
        std::function<void(TextField& field, DrawingContext& context, const Rect& rect)>;
    static void setPlaceholderDrawer(PlaceholderDrawer drawer);
    // The plain drawing: the placeholder in the field's font, grey 0.7, placed as the text.
    void drawPlaceholderPlainly(DrawingContext& context, const Rect& rect);

    // kit::View:
    [[nodiscard]] bool canBecomeFirstResponder() const override;
    void insertText(const std::string& text) override;
    void setMarkedText(const std::string& text) override;
    void keyPressed(Key key) override;
    // What a person reads: the visible text, or the placeholder while it is empty.
    [[nodiscard]] std::string displayedText() const override;

protected:
    TextField() = default;
    void initWithFrame(const Rect& frame);

    // Runs the replaceable drawer, or the plain drawing.
    virtual void drawPlaceholderInRect(DrawingContext& context, const Rect& rect);

    // kit::View:
    void layoutSubviews() override;
    void draw(DrawingContext& context, const Rect& rect) override;
    [[nodiscard]] bool shouldBecomeFirstResponder() override;
    [[nodiscard]] bool shouldResignFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    // kit::Control:
    void endTracking(Touch* touch, const Event* event) override;
    void stateDidChange() override;

private:
    class ClearButton;

    // The one way a person's edit reaches the text: asks the delegate, then applies.
    bool replaceCharacters(Range range, const std::string& replacement);
    void clearButtonTapped(Control& sender);
    [[nodiscard]] bool clearButtonShows() const;
    void updateClearButton();
    [[nodiscard]] TextStyle lineStyle() const;
    // The line's top in bounds coordinates, and its left edge (scrolled to keep the caret in).
    [[nodiscard]] double lineTop() const;
    [[nodiscard]] double lineLeft(const std::string& line, std::size_t caretByte) const;

    static PlaceholderDrawer& placeholderDrawer();

    std::string m_text;
    std::string m_placeholder;
    std::string m_markedText;
    // Code points.
    std::size_t m_caret = 0;
    Font m_font = Font::systemFont(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    ContentVerticalAlignment m_verticalAlignment = ContentVerticalAlignment::Top;
    bool m_secure = false;
    TextFieldViewMode m_clearButtonMode = TextFieldViewMode::Never;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    AutocapitalizationType m_autocapitalizationType = AutocapitalizationType::Sentences;
    std::weak_ptr<TextFieldDelegate> m_delegate;
    std::shared_ptr<Control> m_clearButton;
};

}  // namespace kit
