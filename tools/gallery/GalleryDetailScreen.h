#pragma once

#include "kit/views/ViewController.h"

#include <memory>

namespace kit {
class Button;
}

namespace gallery {

// The pushed screen: a title and a back button that pops it.
class GalleryDetailScreen : public kit::ViewController {
public:
    static std::shared_ptr<GalleryDetailScreen> create();

    void backTouchDown(kit::Button& sender);

protected:
    GalleryDetailScreen() = default;

    // kit::ViewController:
    void viewDidLoad() override;
};

}  // namespace gallery
