#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/Keyboard.h"
#include "kit/views/ScrollView.h"

#include <memory>
#include <string>

namespace kit {

class TextView;

// What a text view asks and tells its owner, besides the scrolling. Ranges count code points of
// the text as it stands before the change.
class TextViewDelegate : public ScrollViewDelegate {
public:
    // Asked for every edit a person makes (a typed character, a new line, a deletion, a paste
    // or an input method's result, each as one replacement); false leaves the text as it was.
    struct ShouldChangeTextInRange {
        virtual ~ShouldChangeTextInRange() = default;
        virtual bool shouldChangeTextInRange(TextView& textView,
                                             Range range,
                                             const std::string& replacementText) = 0;
    };
    // After each edit a person made, not after text set in code.
    struct TextViewDidChange {
        virtual ~TextViewDidChange() = default;
        virtual void textViewDidChange(TextView& textView) = 0;
    };
};

// Several lines of text, wrapped at words, that scroll; editable unless told otherwise. A tap
// begins editing with the caret where it landed, and the view keeps the caret in sight. The caret
// and every range count code points. Main thread only.
class TextView : public ScrollView {
public:
    static std::shared_ptr<TextView> create(const Rect& frame = {});
    ~TextView() override;

    [[nodiscard]] const std::string& text() const { return m_text; }
    // Goes past the delegate; the caret goes to the end.
    void setText(std::string text);
    // System font 12 by default.
    [[nodiscard]] const Font& font() const { return m_style.font; }
    void setFont(const Font& font);
    [[nodiscard]] const Color& textColor() const { return m_style.color; }
    void setTextColor(const Color& color);
    [[nodiscard]] TextAlignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(TextAlignment alignment);
    // A read-only view still scrolls, but never takes the focus.
    [[nodiscard]] bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    [[nodiscard]] KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    [[nodiscard]] ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    [[nodiscard]] AutocapitalizationType autocapitalizationType() const {
        return m_autocapitalizationType;
    }
    void setAutocapitalizationType(AutocapitalizationType type) { m_autocapitalizationType = type; }

    // Also the scroll view's delegate.
    [[nodiscard]] std::weak_ptr<TextViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);

    [[nodiscard]] bool isEditing() const { return isFirstResponder(); }
    // In code points, 0 to the text's length.
    [[nodiscard]] std::size_t caretIndex() const { return m_caret; }
    void setCaretIndex(std::size_t index);
    [[nodiscard]] const std::string& markedText() const { return m_markedText; }
    // The caret in content coordinates.
    [[nodiscard]] Rect caretRectInContent() const;
    // The margins between the bounds and the text, in content coordinates.
    [[nodiscard]] static EdgeInsets textInsets() { return {8, 5, 8, 5}; }

    // kit::View:
    [[nodiscard]] bool canBecomeFirstResponder() const override { return m_editable; }
    void insertText(const std::string& text) override;
    void setMarkedText(const std::string& text) override;
    void keyPressed(Key key) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    [[nodiscard]] std::string displayedText() const override { return m_text; }

protected:
    TextView() = default;
    void initWithFrame(const Rect& frame);

    // kit::View:
    void layoutSubviews() override;
    void draw(DrawingContext& context, const Rect& rect) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    // The one way a person's edit reaches the text: asks the delegate, applies, tells it.
    bool replaceCharacters(Range range, const std::string& replacement);
    // The text as laid out: the text with the composition at the caret.
    [[nodiscard]] std::string shownText() const;
    [[nodiscard]] std::size_t caretByteInShown() const;
    [[nodiscard]] double wrapWidth() const;
    void textChanged();
    void scrollCaretIntoView();
    // The caret index one line up or down from where it is.
    [[nodiscard]] std::size_t caretIndexOnLine(int direction) const;

    std::string m_text;
    std::string m_markedText;
    // Code points.
    std::size_t m_caret = 0;
    TextStyle m_style;
    bool m_editable = true;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    AutocapitalizationType m_autocapitalizationType = AutocapitalizationType::Sentences;
    std::weak_ptr<TextViewDelegate> m_delegate;
    // The width the content size was measured at.
    double m_measuredWidth = -1;
};

}  // namespace kit
