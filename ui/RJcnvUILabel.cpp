/*
 * Draws a label whose keywords stand out in a second colour. Setting a text and a keyword records
 * where the keyword first occurs, and each drawing turns the recorded ranges into coloured runs
 * over the label's current text. The remembered copy of the text serves the search, while the
 * drawing reads the label itself.
 */
#include "ui/RJcnvUILabel.h"

std::shared_ptr<RJcnvUILabel> RJcnvUILabel::create(const kit::Rect& frame) {
    std::shared_ptr<RJcnvUILabel> self(new RJcnvUILabel);
    self->initWithFrame(frame);
    return self;
}

void RJcnvUILabel::cnv_setUIlabelTextColor(const kit::Color& color,
                                           const kit::Color& keyWordColor) {
    stringColor = color;
    keywordColor = keyWordColor;
    setNeedsDisplay();
}

void RJcnvUILabel::cnv_setUILabelText(const std::string& text, const std::string& keyWord) {
    if (text != this->text()) {
        setText(text);
        m_text = text;
    }
    saveKeywordRangeOfText(keyWord);
}

void RJcnvUILabel::saveKeywordRangeOfText(const std::string& keyWord) {
    if (keyWord.empty()) {
        return;
    }
    const std::size_t found = m_text.find(keyWord);
    if (found == std::string::npos) {
        return;
    }
    // Offsets count bytes, not characters: "lo" in "hello" is stored as 3 and 5.
    list.emplace_back(found, found + keyWord.size());
    setNeedsDisplay();
}

RJcnvUILabel::IlluminatedString RJcnvUILabel::illuminatedString(const std::string& text,
                                                                const kit::Font& font) const {
    IlluminatedString result{text, font, stringColor.value_or(textColor()), {}};
    if (text.empty()) {
        return result;
    }
    const kit::Color keyword = keywordColor.value_or(result.color);
    for (const Range& range : list) {
        // Ranges can come from an earlier, longer text. A range of 3 to 5 is skipped for a text of
        // 4 bytes, as its run would reach past the end.
        if (range.first < range.second && range.second <= text.size()) {
            result.runs.push_back({range.first, range.second, keyword});
        }
    }
    return result;
}

// Drawing.

void RJcnvUILabel::draw(kit::DrawingContext& context, const kit::Rect&) {
    const IlluminatedString shown = illuminatedString(text(), font());
    kit::TextStyle style;
    style.font = shown.font;
    style.color = shown.color;
    style.numberOfLines = 0;
    style.lineBreak = kit::LineBreakMode::WordWrap;
    kit::drawTextRuns(context, shown.text, style, shown.runs, bounds());
}
