#pragma once

#include "kit/base/Object.h"

#include <memory>

namespace kit {
class Image;
class ImageView;
class View;
}  // namespace kit

// The blurred picture behind a bar: the top of a view captured on the main thread at scale 1,
// box-blurred and stretched to the screen's scale on a background worker, and shown in a
// picture view at the bottom of the bar's backdrop. One render at a time: a request while one is in
// flight is dropped, not queued. Main thread, except the blur.
class BackdropRenderer : public kit::Object {
public:
    static std::shared_ptr<BackdropRenderer> create();

    // Captures the top of `view` (the backdrop's size) into `picture`, making the picture view
    // first, as the backdrop's lowest subview, when there is none. The blurred picture replaces
    // the old one when it comes back, unless `view` has gone by then.
    void renderLayerWithView(kit::View& view,
                             kit::View& backdrop,
                             std::weak_ptr<kit::ImageView>& picture);
    // A render is in flight.
    [[nodiscard]] bool isRendering() const { return m_lock; }

protected:
    BackdropRenderer() = default;

private:
    void didRender(std::shared_ptr<kit::Image> blurred, bool viewStillThere);

    std::weak_ptr<kit::ImageView> m_picture;
    // Main thread: set while a render is in flight.
    bool m_lock = false;
};
