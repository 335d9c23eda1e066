#include "ui/grayImageView.h"

#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/graphics/Image.h"
#include "kit/views/ImageView.h"

#include <utility>

namespace grayImageView {

void setGrayImage(kit::ImageView& imageView, std::shared_ptr<kit::Image> image) {
    kit::GlobalQueue::get(kit::QueuePriority::Background)
        .async([self = kit::retain(&imageView), image = std::move(image)]() mutable {
            // Worker: only the kept image is read.
            auto grey = image ? getGrayImage(*image) : nullptr;
            image.reset();
            kit::RunLoop::main().postAndWait(
                [self = std::move(self), grey = std::move(grey)]() mutable {
                    // Main: the view, and the last reference to it, stay on main.
                    self->setImage(std::move(grey));
                    self.reset();
                });
        });
}

std::shared_ptr<kit::Image> getGrayImage(const kit::Image& image) {
    return image.greyCopy();
}

}  // namespace grayImageView
