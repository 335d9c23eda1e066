#include "ui/BackdropRenderer.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/views/ImageView.h"
#include "kit/views/Screen.h"
#include "kit/views/View.h"

#include <utility>

namespace {

// Three passes of a 41-pixel box.
constexpr int kBlurBox = 41;
constexpr int kBlurPasses = 3;

// The picture stretched once to `scale` the way a frame would stretch it, so frames copy it
// pixel for pixel instead of resampling it each time. The picture itself when that fails.
std::shared_ptr<kit::Image> atScale(std::shared_ptr<kit::Image> image, double scale) {
    if (!image || image->scale() == scale) {
        return image;
    }
    const kit::Size size = image->size();
    auto context = kit::DrawingContext::create(size, false, scale);
    if (!context) {
        return image;
    }
    context->drawImage(*image, kit::Rect{{0, 0}, size});
    auto scaled = context->makeImage();
    return scaled ? scaled : image;
}

}  // namespace

std::shared_ptr<BackdropRenderer> BackdropRenderer::create() {
    return std::shared_ptr<BackdropRenderer>(new BackdropRenderer);
}

void BackdropRenderer::renderLayerWithView(kit::View& view,
                                           kit::View& backdrop,
                                           std::weak_ptr<kit::ImageView>& picture) {
    if (m_lock) {
        return;
    }
    m_lock = true;
    auto imageView = picture.lock();
    if (!imageView) {
        imageView = kit::ImageView::create(
            kit::Rect{0, 0, backdrop.bounds().width(), backdrop.bounds().height()});
        backdrop.insertSubview(imageView, 0);
        picture = imageView;
    }
    m_picture = imageView;
    // The visible top of the view, as large as the backdrop, at scale 1: the blur hides the
    // detail a finer capture would buy.
    const kit::Rect area{view.bounds().origin, imageView->frame().size};
    auto capture = view.snapshot(area, 1, false);
    const double screenScale = kit::Screen::main().scale();
    kit::GlobalQueue::get(kit::QueuePriority::Background)
        .async([weak = kit::weak(this),
                source = kit::weak(&view),
                capture = std::move(capture),
                screenScale]() mutable {
            // Worker: the blur reads only the captured pixels.
            auto blurred = capture ? capture->boxBlurred(kBlurBox, kBlurPasses) : nullptr;
            blurred = atScale(std::move(blurred), screenScale);
            kit::RunLoop::main().postAndWait(
                [weak = std::move(weak), source = std::move(source), blurred = std::move(blurred)] {
                    // Main: the owner and the captured view may both have gone meanwhile.
                    if (auto self = weak.lock()) {
                        self->didRender(blurred, !source.expired());
                    }
                });
        });
}

void BackdropRenderer::didRender(std::shared_ptr<kit::Image> blurred, bool viewStillThere) {
    m_lock = false;
    if (!viewStillThere) {
        return;
    }
    if (auto imageView = m_picture.lock()) {
        imageView->setImage(std::move(blurred));
    }
}
