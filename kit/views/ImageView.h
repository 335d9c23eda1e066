#pragma once

#include "kit/views/View.h"

namespace kit {

// How an image view places its image in its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Shows an image (or, while highlighted, the highlighted image when there is one). Takes no
// touches unless told to; does not clip unless told to.
class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(const Rect& frame = {});
    // Sized to the image, at the origin.
    static std::shared_ptr<ImageView> create(std::shared_ptr<Image> image);

    [[nodiscard]] const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    [[nodiscard]] const std::shared_ptr<Image>& highlightedImage() const {
        return m_highlightedImage;
    }
    void setHighlightedImage(std::shared_ptr<Image> image);
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    [[nodiscard]] ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Where the image is drawn, in bounds coordinates.
    [[nodiscard]] Rect imageRect() const;

    // kit::View:
    [[nodiscard]] Size sizeThatFits(Size size) const override;

protected:
    ImageView() = default;
    void initWithFrame(const Rect& frame);

    // kit::View:
    void draw(DrawingContext& context, const Rect& rect) override;

private:
    [[nodiscard]] const std::shared_ptr<Image>& shownImage() const;

    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_highlightedImage;
    bool m_highlighted = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
};

}  // namespace kit
