#pragma once

#include "kit/views/TableViewCell.h"

#include <array>
#include <memory>
#include <string>

namespace kit {
class Button;
class Image;
class Label;
class RemoteImageView;
}  // namespace kit
class QZRecommendAppElement;

// A line-up row, 305 points high: its title, six card slots (the player's own card, or the
// empty-slot picture), the recommended captain skill and equipment. A tap on a slot with a
// card posts "QZCellJumpNotice" with that card. Main thread only.
class QZRecommendTableViewCell : public kit::TableViewCell {
public:
    static constexpr double kRowHeight = 305;
    static constexpr int kSlots = 6;
    // Posted with the tapped slot's card as its object.
    static constexpr const char* kJumpNotice = "QZCellJumpNotice";

    static std::shared_ptr<QZRecommendTableViewCell> create(kit::TableViewCellStyle style,
                                                            std::string reuseIdentifier);

    // The slot pictures, tags 1001 to 1006, and the invisible buttons over them, tags 1 to 6.
    std::shared_ptr<kit::RemoteImageView> imageView1;
    std::shared_ptr<kit::RemoteImageView> imageView2;
    std::shared_ptr<kit::RemoteImageView> imageView3;
    std::shared_ptr<kit::RemoteImageView> imageView4;
    std::shared_ptr<kit::RemoteImageView> imageView5;
    std::shared_ptr<kit::RemoteImageView> imageView6;
    std::shared_ptr<kit::Button> button1;
    std::shared_ptr<kit::Button> button2;
    std::shared_ptr<kit::Button> button3;
    std::shared_ptr<kit::Button> button4;
    std::shared_ptr<kit::Button> button5;
    std::shared_ptr<kit::Button> button6;
    std::shared_ptr<kit::Label> label_title;
    std::shared_ptr<kit::Label> label_skill;
    std::shared_ptr<kit::Label> label_equipment;
    // The line-up shown.
    std::shared_ptr<QZRecommendAppElement> element_basic;

    // Shows the line-up; none shows an empty row.
    void updateWithElement(std::shared_ptr<QZRecommendAppElement> element);
    // A slot's button: posts the slot's card, if it has one.
    void jumpToViewWithButton(kit::Button& sender);

    // The slot pictures in slot order.
    [[nodiscard]] std::array<kit::RemoteImageView*, kSlots> slotImages() const;
    // The picture of a slot whose card the player lacks.
    [[nodiscard]] const std::shared_ptr<kit::Image>& withoutCardImage() const {
        return m_withoutCard;
    }
    // What the skill and equipment labels show for a text: the text when it is at least two
    // characters long as the phone counts them (UTF-16 units), else "无".
    [[nodiscard]] static std::string textOrNone(const std::string& text);

    // kit::TableViewCell:
    // No picture of the last line-up stays, nor one still on its way.
    void prepareForReuse() override;

protected:
    QZRecommendTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

private:
    void addSlot(double x,
                 double y,
                 int slot,
                 std::shared_ptr<kit::RemoteImageView>& picture,
                 std::shared_ptr<kit::Button>& button);

    std::shared_ptr<kit::Image> m_withoutCard;
};
