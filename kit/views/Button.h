#pragma once

#include "kit/views/Control.h"

#include <map>
#include <optional>
#include <string>

namespace kit {

class ImageView;
class Label;

// A button of the custom type: per state (normal, highlighted, selected, disabled) a title,
// title colour, image and background image; a state without its own value shows the normal
// one. The image and title sit side by side, centred, unless a subclass places them through
// the rectangle hooks. The background image is stretched over the bounds (caps respected).
class Button : public Control {
public:
    static std::shared_ptr<Button> create(const Rect& frame = {});

    void setTitle(std::string title, ControlState state = ControlState::Normal);
    [[nodiscard]] std::optional<std::string> titleForState(ControlState state) const;
    void setTitleColor(const Color& color, ControlState state = ControlState::Normal);
    [[nodiscard]] Color titleColorForState(ControlState state) const;
    void setImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    [[nodiscard]] std::shared_ptr<Image> imageForState(ControlState state) const;
    void setBackgroundImage(std::shared_ptr<Image> image,
                            ControlState state = ControlState::Normal);
    [[nodiscard]] std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

    [[nodiscard]] std::string currentTitle() const;
    [[nodiscard]] Color currentTitleColor() const;
    [[nodiscard]] std::shared_ptr<Image> currentImage() const;
    [[nodiscard]] std::shared_ptr<Image> currentBackgroundImage() const;

    // The title's label (font, alignment and lines are set on it; text and colour come from
    // the per-state values) and the image's view.
    [[nodiscard]] const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    [[nodiscard]] const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    // Insets shrink the content rectangle, and the image and title rectangles once placed.
    [[nodiscard]] const EdgeInsets& contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    [[nodiscard]] const EdgeInsets& titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    [[nodiscard]] const EdgeInsets& imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    // Placement hooks, in bounds coordinates.
    [[nodiscard]] virtual Rect backgroundRectForBounds(const Rect& bounds) const;
    [[nodiscard]] virtual Rect contentRectForBounds(const Rect& bounds) const;
    [[nodiscard]] virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    [[nodiscard]] virtual Rect imageRectForContentRect(const Rect& contentRect) const;

    // kit::View:
    [[nodiscard]] Size sizeThatFits(Size size) const override;
    [[nodiscard]] std::string displayedText() const override { return currentTitle(); }

protected:
    Button() = default;
    void initWithFrame(const Rect& frame);

    // kit::View:
    void layoutSubviews() override;
    void draw(DrawingContext& context, const Rect& rect) override;
    // kit::Control:
    void stateDidChange() override;

private:
    template <typename T>
    [[nodiscard]] static const T* lookup(const std::map<ControlState, T>& values,
                                         ControlState state);
    [[nodiscard]] Size titleSize() const;
    void updateContent();

    std::map<ControlState, std::string> m_titles;
    std::map<ControlState, Color> m_titleColors;
    std::map<ControlState, std::shared_ptr<Image>> m_images;
    std::map<ControlState, std::shared_ptr<Image>> m_backgroundImages;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
};

}  // namespace kit
