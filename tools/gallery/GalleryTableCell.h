#pragma once

#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace kit

namespace gallery {

// A row of the long table: a portrait, a name and a line of stats on a white content view that
// slides left to uncover a delete button behind it.
class GalleryTableCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "GalleryTableCell";
    static constexpr double kHeight = 60;
    // How far an open row sits to the left: the button's width.
    static constexpr double kRevealWidth = 80;

    static std::shared_ptr<GalleryTableCell> create();

    void setHero(const std::string& name,
                 const std::string& detail,
                 std::shared_ptr<kit::Image> portrait);
    [[nodiscard]] const std::shared_ptr<kit::Label>& nameLabel() const { return m_nameLabel; }
    [[nodiscard]] const std::shared_ptr<kit::Label>& detailLabel() const { return m_detailLabel; }
    [[nodiscard]] const std::shared_ptr<kit::Button>& deleteButton() const {
        return m_deleteButton;
    }

    // Points the content sits left of its place, 0 (closed) to kRevealWidth (open); kept
    // through layout. Inside an animation block the slide animates.
    [[nodiscard]] double revealOffset() const { return m_revealOffset; }
    void setRevealOffset(double offset);

    // kit::TableViewCell:
    void prepareForReuse() override;

protected:
    GalleryTableCell() = default;
    void initCell();

    // kit::View:
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> m_portrait;
    std::shared_ptr<kit::Label> m_nameLabel;
    std::shared_ptr<kit::Label> m_detailLabel;
    std::shared_ptr<kit::Button> m_deleteButton;
    double m_revealOffset = 0;
};

}  // namespace gallery
