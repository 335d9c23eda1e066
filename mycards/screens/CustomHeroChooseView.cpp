/*
 * Shows one card family in a tile that can be marked for removal, restored and stepped to other
 * forms. resetWithInfoGroup comes first, as the handlers have nothing to act on without a family.
 * Marking and restoring both pass through applyEditView, which copies the tile's state into the
 * family. Steps run as a loop: moveingAnimation starts a slide, its completion calls endAnimation,
 * and that calls moveingAnimation again until no step is pending. Delayed work carries
 * m_generation and is dropped once a reset has changed it.
 */
#include "mycards/screens/CustomHeroChooseView.h"

#include "carddb/QZHeroAppElement.h"
#include "carddb/QZHeroInfoGroup.h"
#include "kit/base/Url.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "ui/BundleImage.h"

#include <string>
#include <utility>

namespace {

constexpr double kFadeSeconds = 0.3;
constexpr double kSlide = 120;

void moveBy(kit::View& view, double dy) {
    const kit::Rect frame = view.frame();
    view.setFrame({frame.x(), frame.y() + dy, frame.width(), frame.height()});
}

}  // namespace

std::shared_ptr<CustomHeroChooseView> CustomHeroChooseView::create(
    kit::Point point, std::weak_ptr<QZPersonalHerosDataManager> store) {
    std::shared_ptr<CustomHeroChooseView> self(new CustomHeroChooseView);
    self->initWithPoint(point, std::move(store));
    return self;
}

void CustomHeroChooseView::initWithPoint(kit::Point point,
                                         std::weak_ptr<QZPersonalHerosDataManager> store) {
    initWithFrame({point.x, point.y, kTileWidth, kTileHeight}, std::move(store));
    view_mask = kit::View::create({0, 0, kTileWidth, kTileHeight});
    view_mask->setBackgroundColor(kit::Color::pattern(bundleImage("images/custom/editMask.png")));
    view_mask->setUserInteractionEnabled(false);
    insertSubviewBelow(view_mask, *label_name);

    // The three buttons are added after button_main and so sit above it; a touch on one of them
    // doesn't count as a tap on the tile.
    button_add = bundleImageButton({75, 85, 35, 35}, "images/custom", "addHeroUp", "addHeroDown");
    button_add->addTarget(kit::weak(this),
                          &CustomHeroChooseView::addHeroWithButton,
                          kit::ControlEvent::TouchUpInside);
    addSubview(button_add);
    button_reduce =
        bundleImageButton({0, 85, 35, 35}, "images/custom", "reduceHeroDown", "reduceHeroUp");
    button_reduce->addTarget(kit::weak(this),
                             &CustomHeroChooseView::reduceHeroWithButton,
                             kit::ControlEvent::TouchUpInside);
    addSubview(button_reduce);
    button_remove = bundleImageButton(
        {kTileWidth - 35, 0, 35, 35}, "images/custom", "editCloseUp", "editCloseDown");
    button_remove->addTarget(
        kit::weak(this), &CustomHeroChooseView::removeHero, kit::ControlEvent::TouchUpInside);
    addSubview(button_remove);
}

// Runs from the base initWithFrame, before the mask and buttons exist. The overlay starts at the
// tile's origin, so the picture's frame fits here unchanged and the grey copy lies exactly over
// the picture.
void CustomHeroChooseView::addRightImageView() {
    const kit::Rect picture = pictureFrame();
    imageView_grey = kit::ImageView::create(picture);
    view_editing->addSubview(imageView_grey);
    auto label = kit::Label::create({0, 30, picture.width(), 20});
    label->setFont(kit::Font::boldSystemFont(17));
    label->setTextColor(kit::Color::white());
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setBackgroundColor(kit::Color::clear());
    label->setText("恢复");
    imageView_grey->addSubview(std::move(label));
}

void CustomHeroChooseView::resetWithInfoGroup(std::shared_ptr<QZHeroInfoGroup> group, int tag) {
    // Whatever the previous family left running or loading ends here.
    ++m_generation;
    number_index = 0;
    imageView_second->reset();
    imageView_second->setHidden(true);
    // A slide or fade cut short can leave frames and alphas part-way; they jump back here without
    // joining an animation.
    kit::Animation::performWithoutAnimation([this] {
        imageView_main->setFrame(pictureFrame());
        imageView_second->setFrame(pictureFrame());
        imageView_main->setAlpha(1);
        view_editing->setAlpha(1);
    });
    imageView_grey->setImage(nullptr);
    heroInfoGroup = std::move(group);
    if (!heroInfoGroup || !heroInfoGroup->element_now) {
        setHidden(true);
        imageView_main->reset();
        return;
    }
    view_editing->setUserInteractionEnabled(false);
    setHidden(false);
    // The family's own mark decides the state, and it has to be read before applyEditView, which
    // writes editing back into bool_delete.
    editing = heroInfoGroup->bool_delete;
    resetInfoWithElement(*heroInfoGroup->element_now);
    applyEditView(false);
    setTag(tag);
}

void CustomHeroChooseView::changeEditView() {
    applyEditView(true);
}

void CustomHeroChooseView::applyEditView(bool animated) {
    if (!heroInfoGroup) {
        return;
    }
    if (!editing) {
        button_add->setHidden(false);
        button_reduce->setHidden(false);
        button_remove->setHidden(false);
        view_editing->setHidden(true);
        heroInfoGroup->bool_delete = false;
        return;
    }
    heroInfoGroup->bool_delete = true;
    button_add->setHidden(true);
    button_reduce->setHidden(true);
    button_remove->setHidden(true);
    showGreyCopy();
    view_editing->setHidden(false);
    if (!animated) {
        view_editing->setAlpha(1);
        return;
    }
    view_editing->setAlpha(0);
    // The overlay fades in as the picture fades out. The picture's alpha returns to 1 at the end,
    // so it is there again when the card is restored; after a reset this completion leaves the new
    // family alone.
    kit::Animation::animate(
        kFadeSeconds,
        [this] {
            view_editing->setAlpha(1);
            imageView_main->setAlpha(0);
        },
        [weak = kit::weak(this), generation = m_generation](bool) {
            auto self = weak.lock();
            if (self && self->m_generation == generation) {
                self->imageView_main->setAlpha(1);
            }
        });
}

void CustomHeroChooseView::showGreyCopy() {
    // The old copy goes first, so with no picture loaded the overlay shows just its label and not
    // an earlier grey picture.
    imageView_grey->setImage(nullptr);
    auto picture = imageView_main->image();
    if (!picture) {
        return;
    }
    kit::GlobalQueue::get(kit::QueuePriority::Background)
        .async([weak = kit::weak(this), generation = m_generation, picture]() mutable {
            auto grey = picture->greyCopy();
            picture.reset();
            kit::RunLoop::main().post([weak, generation, grey = std::move(grey)]() mutable {
                // Only the newest family's copy lands; a late one of another card is dropped.
                auto self = weak.lock();
                // The editing test drops a copy that arrives after the card was restored.
                if (self && self->m_generation == generation && self->editing) {
                    self->imageView_grey->setImage(std::move(grey));
                }
            });
        });
}

void CustomHeroChooseView::removeHero(kit::Button&) {
    if (editing || !heroInfoGroup) {
        return;
    }
    editing = true;
    if (const auto owner = store()) {
        owner->bool_edit = true;
    }
    changeEditView();
    kit::NotificationCenter::defaultCenter().post(kNumberChangeNotice);
}

void CustomHeroChooseView::touchDownWithButton(kit::Button&) {
    if (!heroInfoGroup) {
        return;
    }
    if (editing) {
        editing = false;
        if (const auto owner = store()) {
            owner->bool_edit = true;
        }
        changeEditView();
        kit::NotificationCenter::defaultCenter().post(kNumberChangeNotice);
        return;
    }
    kit::NotificationCenter::defaultCenter().post(kJumpInHeroNotice, heroInfoGroup->element_now);
}

void CustomHeroChooseView::addHeroWithButton(kit::Button&) {
    // While a slide runs, a press only adds to the pending steps, and endAnimation leads on to
    // them. From idle the count starts at 101, one later step.
    if (number_index > 0) {
        ++number_index;
        return;
    }
    number_index = kStepBase + 1;
    moveingAnimation(kStepSeconds);
}

void CustomHeroChooseView::reduceHeroWithButton(kit::Button&) {
    // Both directions share one count, so a press here during a forward slide cancels a waiting
    // forward step, 101 back to 100, or makes the next step an earlier one, 100 to 99.
    if (number_index > 0) {
        --number_index;
        return;
    }
    number_index = kStepBase - 1;
    moveingAnimation(kStepSeconds);
}

void CustomHeroChooseView::moveingAnimation(double duration) {
    const auto group = heroInfoGroup;
    const auto& now = group ? group->element_now : nullptr;
    const bool earlier = number_index > 0 && number_index < kStepBase;
    const bool later = number_index > kStepBase;
    const std::string target = !now      ? std::string()
                               : earlier ? now->string_lastHeroID
                                         : now->string_nextHeroID;
    // The run ends when no step is pending, when the form has no neighbour that way or when the
    // family can't move to it. Steps still counted are then dropped.
    if ((!earlier && !later) || target.empty() || !group->resetWithId(target)) {
        number_index = 0;
        imageView_second->reset();
        imageView_second->setHidden(true);
        return;
    }
    // The step is taken off before its slide: a single later step goes from 101 to 100, so the
    // call from endAnimation finds nothing pending and goes idle.
    number_index += earlier ? 1 : -1;
    // A later form comes from above: it starts at 6 - 120 = -114 and slides down to 6 while the
    // old picture goes to 126. An earlier form starts at 126 and slides up to 6.
    const double from = earlier ? kSlide : -kSlide;
    const kit::Rect picture = pictureFrame();
    imageView_second->setFrame(
        {picture.x(), picture.y() + from, picture.width(), picture.height()});
    imageView_second->setHidden(false);
    imageView_second->setImageUrl(kit::url::escapeAddress(group->element_now->string_imageUrl));
    kit::Animation::animate(
        duration,
        [this, from] {
            moveBy(*imageView_main, -from);
            moveBy(*imageView_second, -from);
        },
        [weak = kit::weak(this), generation = m_generation](bool) {
            auto self = weak.lock();
            if (self && self->m_generation == generation) {
                self->endAnimation();
            }
        });
}

void CustomHeroChooseView::endAnimation() {
    // The picture that slid in becomes the main one; the old one serves the next step or is hidden
    // when the run ends. A pointer to either view kept across a step would point at the other
    // role.
    std::swap(imageView_main, imageView_second);
    if (heroInfoGroup && heroInfoGroup->element_now) {
        label_name->setText(heroInfoGroup->element_now->string_name);
    }
    moveingAnimation(kStepSeconds);
}

void CustomHeroChooseView::stopAnimation() {
    if (number_index > 0) {
        // At exactly 100 the next moveingAnimation finds no step and ends the run, while the slide
        // under way still finishes.
        number_index = kStepBase;
    }
}
