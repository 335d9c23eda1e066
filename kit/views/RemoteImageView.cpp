/*
 * Shows a placeholder, asks the shared cache for the picture and swaps it in when the answer
 * arrives. Both setImageUrl and reset raise m_request, and didLoad takes just the answer that
 * carries the current number, so a view reused for another address is not given the earlier
 * picture.
 */
#include "kit/views/RemoteImageView.h"

#include "kit/graphics/Image.h"
#include "kit/net/ImageCache.h"

#include <utility>

namespace kit {

std::shared_ptr<RemoteImageView> RemoteImageView::create(const Rect& frame) {
    std::shared_ptr<RemoteImageView> self(new RemoteImageView);
    self->initWithFrame(frame);
    return self;
}

void RemoteImageView::setImageUrl(const std::string& url, std::shared_ptr<Image> placeholder) {
    const std::uint64_t request = ++m_request;
    m_imageUrl = url;
    // Set before the load starts, or a callback that runs at once would have its picture replaced
    // by the placeholder.
    setImage(std::move(placeholder));
    if (url.empty()) {
        return;
    }
    // The cache keeps the callback while the fetch runs; a view gone by then hears nothing.
    ImageCache::shared().loadImage(url,
                                   [weak = kit::weak(this), request](std::shared_ptr<Image> image) {
                                       if (auto self = weak.lock()) {
                                           self->didLoad(request, std::move(image));
                                       }
                                   });
}

void RemoteImageView::reset() {
    ++m_request;
    m_imageUrl.clear();
    setImage(nullptr);
}

void RemoteImageView::didLoad(std::uint64_t request, std::shared_ptr<Image> image) {
    if (request != m_request || !image) {
        return;
    }
    setImage(std::move(image));
}

}  // namespace kit
