#pragma once

#include "kit/views/ImageView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit {

// An image view that shows a picture from an address, through the shared image cache: the
// placeholder while it loads, the picture when it arrives, and only the answer for the address
// set last. Main thread only.
class RemoteImageView : public ImageView {
public:
    static std::shared_ptr<RemoteImageView> create(const Rect& frame = {});

    // Shows `placeholder` (none: no picture) until the picture arrives; a picture the cache
    // holds in memory shows at once. A failed load leaves the placeholder.
    void setImageUrl(const std::string& url, std::shared_ptr<Image> placeholder = nullptr);
    // The address set last ("" after reset).
    [[nodiscard]] const std::string& imageUrl() const { return m_imageUrl; }
    // Forgets the address and shows nothing; an answer still on its way is dropped.
    void reset();

protected:
    RemoteImageView() = default;

private:
    void didLoad(std::uint64_t request, std::shared_ptr<Image> image);

    std::string m_imageUrl;
    // Counts the addresses set; an answer for an older one is ignored.
    std::uint64_t m_request = 0;
};

}  // namespace kit
