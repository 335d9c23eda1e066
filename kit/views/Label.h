#pragma once

#include "kit/graphics/TextLayout.h"
#include "kit/views/View.h"

#include <string>

namespace kit {

// A read-only text, vertically centred in its bounds like the platform's labels. Takes no
// touches unless told to. The text is measured once per change, not per frame.
class Label : public View {
public:
    static std::shared_ptr<Label> create(const Rect& frame = {});

    [[nodiscard]] const std::string& text() const { return m_text; }
    void setText(std::string text);
    // System font 17 by default.
    [[nodiscard]] const Font& font() const { return m_style.font; }
    void setFont(const Font& font);
    [[nodiscard]] const Color& textColor() const { return m_style.color; }
    void setTextColor(const Color& color);
    [[nodiscard]] TextAlignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(TextAlignment alignment);
    [[nodiscard]] LineBreakMode lineBreakMode() const { return m_style.lineBreak; }
    void setLineBreakMode(LineBreakMode mode);
    // 1 by default; 0 for as many as fit.
    [[nodiscard]] int numberOfLines() const { return m_style.numberOfLines; }
    void setNumberOfLines(int lines);
    // While highlighted (a selected row), the highlighted colour replaces the text colour.
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    void setHighlightedTextColor(const Color& color);

    // Characters the fonts lack (0 when every glyph is drawn).
    [[nodiscard]] int unknownGlyphCount() const;

    // kit::View:
    [[nodiscard]] Size sizeThatFits(Size size) const override;
    [[nodiscard]] std::string displayedText() const override { return m_text; }

protected:
    Label() = default;
    void initWithFrame(const Rect& frame);

    // kit::View:
    void draw(DrawingContext& context, const Rect& rect) override;

private:
    [[nodiscard]] TextStyle currentStyle() const;
    [[nodiscard]] Size measured(double width) const;
    void textChanged();

    std::string m_text;
    TextStyle m_style;
    Color m_highlightedTextColor = Color::white();
    bool m_highlighted = false;
    bool m_hasHighlightedColor = false;
    // The last measurement, for the width it was made at.
    mutable bool m_measureValid = false;
    mutable double m_measureWidth = 0;
    mutable Size m_measureSize;
};

}  // namespace kit
