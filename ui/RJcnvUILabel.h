#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/Label.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A label that draws keywords of its text in a colour of their own, from its top. Main thread.
class RJcnvUILabel : public kit::Label {
public:
    // Bytes [first, second) of the remembered text.
    using Range = std::pair<std::size_t, std::size_t>;
    // A text with its colours, as drawn.
    struct IlluminatedString {
        std::string text;
        kit::Font font;
        kit::Color color;
        std::vector<kit::TextRun> runs;
    };

    static std::shared_ptr<RJcnvUILabel> create(const kit::Rect& frame = {});

    // None: the label's text colour, and the keywords in it too.
    std::optional<kit::Color> stringColor;
    std::optional<kit::Color> keywordColor;
    // Every keyword found so far; never emptied, so a new text keeps the old ranges.
    std::vector<Range> list;

    void cnv_setUIlabelTextColor(const kit::Color& color, const kit::Color& keyWordColor);
    // Sets the text when it differs from the label's, then remembers the keyword's range.
    void cnv_setUILabelText(const std::string& text, const std::string& keyWord);
    // Adds the range of the keyword's first occurrence in the remembered text, when it occurs.
    void saveKeywordRangeOfText(const std::string& keyWord);
    // The text in `stringColor` with each remembered range that lies inside it in
    // `keywordColor`; ranges past the text's end are left out.
    [[nodiscard]] IlluminatedString illuminatedString(const std::string& text,
                                                      const kit::Font& font) const;

protected:
    RJcnvUILabel() = default;

    // kit::View:
    void draw(kit::DrawingContext& context, const kit::Rect& rect) override;

private:
    std::string m_text;
};
