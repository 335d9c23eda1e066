/*
 * Builds one table row from stacked views and turns its highlight and selection flags into what is
 * drawn. The background, the selected background and the content view lie in that order from back
 * to front, and the label, image, selected grey and separator are made only when first needed.
 * Both flags, the selection style and the two background setters lead to updateSelectionLook,
 * which decides what is shown, while layoutSubviews sets the frames. Touches on plain parts of the
 * row are redirected to the cell by hitTest and passed on to the table it holds weakly.
 */
#include "kit/views/TableViewCell.h"

#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/TableView.h"

#include <algorithm>
#include <typeinfo>

namespace kit {

namespace {

// Used for the left inset, the gap between image and text, the right inset of the text and the
// start of the separator, so the separator lines up with the text of a row without an image.
constexpr double kMargin = 15;
constexpr double kDeselectDuration = 0.3;

}  // namespace

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style,
                                                     std::string reuseIdentifier) {
    // The constructor is protected, so std::make_shared could not reach it.
    std::shared_ptr<TableViewCell> self(new TableViewCell);
    self->initWithStyle(style, std::move(reuseIdentifier));
    return self;
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::initWithStyle(TableViewCellStyle style, std::string reuseIdentifier) {
    (void)style;
    View::initWithFrame({0, 0, 320, 44});
    m_reuseIdentifier = std::move(reuseIdentifier);
    setBackgroundColor(Color::white());
    m_contentView = View::create(bounds());
    addSubview(m_contentView);
}

const std::shared_ptr<Label>& TableViewCell::textLabel() {
    if (!m_textLabel) {
        m_textLabel = Label::create();
        m_textLabel->setFont(Font::systemFont(18));
        // updateSelectionLook only touches a label that exists, so one made while the row is lit
        // has to pick up the current state here.
        m_textLabel->setHighlighted(m_highlighted || m_selected);
        m_contentView->addSubview(m_textLabel);
        // The label has no frame until layoutSubviews gives it one.
        setNeedsLayout();
    }
    return m_textLabel;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
    if (!m_imageView) {
        m_imageView = ImageView::create();
        m_imageView->setHighlighted(m_highlighted || m_selected);
        m_contentView->addSubview(m_imageView);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == m_backgroundView) {
        return;
    }
    if (m_backgroundView) {
        m_backgroundView->removeFromSuperview();
    }
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        // Index 0 keeps it behind the selected background and the content, whichever was added
        // first.
        insertSubview(m_backgroundView, 0);
        m_backgroundView->setFrame(bounds());
    }
    // Hides the new background at once if the row is lit. On an unlit row this also cuts short a
    // running fade.
    updateSelectionLook(false);
}

const std::shared_ptr<View>& TableViewCell::selectedBackgroundView() {
    if (!m_selectedBackgroundView) {
        auto grey = View::create(bounds());
        grey->setBackgroundColor(Color::fromRGB255(217, 217, 217));
        // Asking for the view, perhaps to recolour it, must not light the row; updateSelectionLook
        // unhides it when needed.
        grey->setHidden(true);
        m_selectedBackgroundView = grey;
        insertSubviewBelow(std::move(grey), *m_contentView);
    }
    return m_selectedBackgroundView;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (view == m_selectedBackgroundView) {
        return;
    }
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->removeFromSuperview();
    }
    m_selectedBackgroundView = std::move(view);
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->setFrame(bounds());
        m_selectedBackgroundView->setHidden(true);
        insertSubviewBelow(m_selectedBackgroundView, *m_contentView);
    }
    // Shows the new view if the row is lit. Passing null on a lit row with the default selection
    // style brings back a fresh grey, because updateSelectionLook asks the lazy getter.
    updateSelectionLook(false);
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    m_selectionStyle = style;
    updateSelectionLook(false);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    m_highlighted = highlighted;
    updateSelectionLook(animated);
}

void TableViewCell::setSelected(bool selected, bool animated) {
    m_selected = selected;
    updateSelectionLook(animated);
}

// Goes through the virtual setters so a subclass's overrides run too, and only for a flag that is
// set. Text, image and other content stay as they were, for whoever fills the cell next.
void TableViewCell::prepareForReuse() {
    if (m_highlighted) {
        setHighlighted(false, false);
    }
    if (m_selected) {
        setSelected(false, false);
    }
}

void TableViewCell::setSeparator(bool shown, const Color& color) {
    if (!shown) {
        if (m_separator) {
            m_separator->setHidden(true);
        }
        return;
    }
    if (!m_separator) {
        m_separator = View::create();
        m_separator->setUserInteractionEnabled(false);
        addSubview(m_separator);
        setNeedsLayout();
    }
    m_separator->setHidden(false);
    m_separator->setBackgroundColor(color);
}

void TableViewCell::updateSelectionLook(bool animated) {
    // Either flag lights the row, so clearing the highlight of a selected row leaves it lit.
    const bool lit = m_highlighted || m_selected;
    if (m_textLabel) {
        m_textLabel->setHighlighted(lit);
    }
    if (m_imageView) {
        m_imageView->setHighlighted(lit);
    }
    const bool shown = lit && m_selectionStyle != TableViewCellSelectionStyle::None;
    // Bumped before any return, so every call outdates the completion of an earlier fade, even a
    // call that changes nothing visible.
    const unsigned generation = ++m_lookGeneration;
    if (shown) {
        const auto& selected = selectedBackgroundView();
        selected->setHidden(false);
        // An interrupted fade may have left the alpha at 0.
        selected->setAlpha(1);
        if (m_backgroundView) {
            m_backgroundView->setHidden(true);
        }
        return;
    }
    if (m_backgroundView) {
        m_backgroundView->setHidden(false);
    }
    // Reads the field rather than the getter, so an unlit row never creates a grey just to hide
    // it, and a row that was not lit has nothing to fade.
    if (!m_selectedBackgroundView || m_selectedBackgroundView->isHidden()) {
        return;
    }
    if (!animated) {
        m_selectedBackgroundView->setHidden(true);
        return;
    }
    // The grey fades out, then hides, unless the row lit up again meanwhile.
    const auto selected = m_selectedBackgroundView;
    // The completion holds the cell weakly, so a fade does not keep it alive, but holds the faded
    // view itself. Alpha returns to 1 only after hiding, so the grey does not flash.
    Animation::animate(
        kDeselectDuration,
        [selected] { selected->setAlpha(0); },
        [weak = kit::weak(this), selected, generation](bool) {
            auto self = weak.lock();
            if (!self || self->m_lookGeneration != generation) {
                return;
            }
            selected->setHidden(true);
            selected->setAlpha(1);
        });
}

// Layout.

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    m_contentView->setFrame(b);
    if (m_backgroundView) {
        m_backgroundView->setFrame(b);
    }
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->setFrame(b);
    }
    if (m_separator) {
        // In a 320 by 44 cell the line starts at x 15, y 43.5 and is 305 wide. The clamp keeps the
        // width from going negative in a cell narrower than the margin.
        m_separator->setFrame({kMargin, b.height() - 0.5, std::max(0.0, b.width() - kMargin), 0.5});
    }
    double textX = kMargin;
    if (m_imageView) {
        const auto& image = m_imageView->image();
        const Size size = image ? image->size() : Size{};
        m_imageView->setFrame({kMargin, (b.height() - size.height) / 2, size.width, size.height});
        // An image view without an image takes no room. With an image 30 wide the text starts at
        // 15 + 30 + 15 = 60, and in a 320 wide cell it is 320 - 60 - 15 = 245 wide.
        if (image) {
            textX = kMargin + size.width + kMargin;
        }
    }
    if (m_textLabel) {
        m_textLabel->setFrame({textX, 0, std::max(0.0, b.width() - textX - kMargin), b.height()});
    }
}

// Touches.

std::shared_ptr<View> TableViewCell::hitTest(Point point, const Event* event) {
    auto hit = View::hitTest(point, event);
    if (!hit || hit.get() == this) {
        return hit;
    }
    // Climbs from the hit view to the cell, since one control or recogniser on the way is enough
    // to keep the touch. A label straight in the content view yields to the cell; the same label
    // inside a custom view does not.
    for (View* v = hit.get(); v && v != this; v = v->superviewPointer()) {
        // typeid matches the exact class, so a subclass of View, Label or ImageView counts as not
        // plain and keeps its touches.
        const bool plain = typeid(*v) == typeid(View) || typeid(*v) == typeid(Label) ||
                           typeid(*v) == typeid(ImageView);
        if (!plain || !v->gestureRecognizers().empty()) {
            return hit;
        }
    }
    return retain(static_cast<View*>(this));
}

void TableViewCell::touchesBegan(const Touches& touches, const Event& event) {
    View::touchesBegan(touches, event);
    // The lock keeps the table alive through the loop; a cell without a table does only what View
    // does.
    if (auto table = m_table.lock()) {
        for (const auto& touch : touches) {
            table->cellTouchBegan(*this, *touch);
        }
    }
}

void TableViewCell::touchesMoved(const Touches& touches, const Event& event) {
    View::touchesMoved(touches, event);
    if (auto table = m_table.lock()) {
        for (const auto& touch : touches) {
            table->cellTouchMoved(*this, *touch);
        }
    }
}

void TableViewCell::touchesEnded(const Touches& touches, const Event& event) {
    View::touchesEnded(touches, event);
    if (auto table = m_table.lock()) {
        for (const auto& touch : touches) {
            table->cellTouchEnded(*this, *touch);
        }
    }
}

void TableViewCell::touchesCancelled(const Touches& touches, const Event& event) {
    View::touchesCancelled(touches, event);
    if (auto table = m_table.lock()) {
        for (const auto& touch : touches) {
            table->cellTouchCancelled(*this, *touch);
        }
    }
}

}  // namespace kit
