/*
 * Runs a relay of five pictures across a clipped strip until it is stopped. startAnimation queues
 * one delayed call of showAnimationWithImagView for each picture, and the completion of a flight
 * calls that method again, so each picture keeps its own loop. m_animations is the switch they
 * share: it is read before a flight starts, not during one. Timers and animation callbacks hold
 * weak references, so a running loop does not keep the view alive.
 */
#include "ui/selectedAnimationView.h"

#include "kit/graphics/Geometry.h"
#include "kit/views/Animation.h"
#include "kit/views/ImageView.h"
#include "ui/BundleImage.h"

std::shared_ptr<selectedAnimationView> selectedAnimationView::create() {
    std::shared_ptr<selectedAnimationView> self(new selectedAnimationView);
    self->init();
    return self;
}

void selectedAnimationView::init() {
    kit::View::initWithFrame({0, 303.5, 320, 199.5});
    setBackgroundColor(kit::Color::black());
    setClipsToBounds(true);
    for (int i = 0; i < 5; ++i) {
        auto picture = kit::ImageView::create({50, 500, 189, 55.5});
        picture->setImage(bundleImage("images/edit/test123.png"));
        picture->setCenter({94, 27.75});
        picture->setHidden(true);
        addSubview(picture);
        mutArray_main.push_back(std::move(picture));
    }
}

void selectedAnimationView::startAnimation() {
    if (m_animations) {
        return;
    }
    m_animations = true;
    m_starts.clear();
    kit::RunLoop& loop = kit::RunLoop::main();
    for (std::size_t i = 0; i < mutArray_main.size(); ++i) {
        std::weak_ptr<kit::ImageView> picture = mutArray_main[i];
        // The delays are 0, 2, 4, 6 and 8 seconds. With a flight of 10 seconds, picture 0 sets off
        // again at 10, so the 2 second spacing carries on into the next round.
        m_starts.push_back(
            loop.schedule(kStartInterval * double(i), [weak = kit::weak(this), picture] {
                auto self = weak.lock();
                auto view = picture.lock();
                if (self && view) {
                    self->showAnimationWithImagView(view);
                }
            }));
    }
}

void selectedAnimationView::showAnimationWithImagView(
    const std::shared_ptr<kit::ImageView>& picture) {
    if (!m_animations || !picture) {
        return;
    }
    // Each loop starts from the picture's own size, so the flights never shrink it further.
    picture->setTransform(kit::AffineTransform::identity());
    // The centre travels from (144.5, 177.75) to (94.5, 27.75). The lower edge starts at 205.5 in
    // a strip 199.5 high, so clipping hides the last 6 points at first.
    picture->setFrame({50, 150, 189, 55.5});
    picture->setHidden(false);
    std::weak_ptr<kit::ImageView> weakPicture = picture;
    kit::Animation::animate(
        kFlightSeconds,
        0,
        kit::AnimationCurve::EaseOut,
        [weakPicture] {
            if (auto view = weakPicture.lock()) {
                // Shrinks to a fifth while it flies to the strip's top left corner.
                view->setTransform(view->transform().concat(kit::AffineTransform::scale(0.2, 0.2)));
                view->setCenter({189.0 / 2, 55.5 / 2});
            }
        },
        [weak = kit::weak(this), weakPicture](bool finished) {
            // A flight that a newer one took over leaves the loop to that one.
            auto self = weak.lock();
            auto view = weakPicture.lock();
            if (finished && self && view) {
                self->showAnimationWithImagView(view);
            }
        });
}

void selectedAnimationView::stopAnimation() {
    // A flight under way runs to its end; its completion then returns at the flag check in
    // showAnimationWithImagView, leaving the picture visible at its shrunken size.
    m_animations = false;
    m_starts.clear();
}
