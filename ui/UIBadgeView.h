#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/View.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {
class TableViewCell;
}

// A rounded badge with a number or a short text, white on a colour with a gloss, optionally
// with a shadow; it takes the highlighted colour while its table cell is highlighted or selected.
// Main thread only.
class UIBadgeView : public kit::View {
public:
    static std::shared_ptr<UIBadgeView> create(const kit::Rect& frame);

    [[nodiscard]] const std::string& badgeString() const { return m_badgeString; }
    // Measures the text at once (`width`) and redraws.
    void setBadgeString(std::string badgeString);
    [[nodiscard]] bool shadowEnabled() const { return m_shadowEnabled; }
    void setShadowEnabled(bool enabled);

    kit::Font font = kit::Font::boldSystemFont(14);
    // None: blue (31, 41, 255), and white while the cell is highlighted.
    std::optional<kit::Color> badgeColor;
    std::optional<kit::Color> badgeColorHighlighted;
    std::weak_ptr<kit::TableViewCell> parent;
    // The badge's width in whole points: the text's width plus 16.
    unsigned width = 16;

    // Clips `context` to a rectangle with rounded corners of `radius`, the shape every part of
    // the badge is drawn in.
    static void drawRoundedRect(const kit::Rect& rect, kit::DrawingContext& context, double radius);

protected:
    UIBadgeView() = default;
    void initWithFrame(const kit::Rect& frame);

    // kit::View:
    void draw(kit::DrawingContext& context, const kit::Rect& rect) override;

private:
    // The text's width in the badge's font.
    [[nodiscard]] double textWidth() const;

    std::string m_badgeString;
    bool m_shadowEnabled = false;
};
