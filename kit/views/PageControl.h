#pragma once

#include "kit/views/Control.h"

namespace kit {

// A row of page dots; a tap right or left of the current dot moves one page that way and
// sends value changed.
class PageControl : public Control {
public:
    static std::shared_ptr<PageControl> create(const Rect& frame = {});

    [[nodiscard]] int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    [[nodiscard]] int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    [[nodiscard]] bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    void setPageIndicatorTintColor(const Color& color);
    void setCurrentPageIndicatorTintColor(const Color& color);

    // kit::View:
    [[nodiscard]] Size sizeThatFits(Size size) const override;
    void touchesEnded(const Touches& touches, const Event& event) override;

protected:
    PageControl() = default;

    // kit::View:
    void draw(DrawingContext& context, const Rect& rect) override;

private:
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    Color m_dotColor = Color::grey(1, 0.3);
    Color m_currentDotColor = Color::white();
};

}  // namespace kit
