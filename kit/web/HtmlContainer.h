#pragma once

#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/TextLayout.h"

#include <litehtml.h>
#include <litehtml/url.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class DrawingContext;
class Image;

// litehtml's drawing and measuring callbacks on kit's text and Cairo. Internal to the web
// view's sources: only HtmlDocument.cpp includes this header. The drawing handle litehtml
// passes around is a DrawingContext*. The thread of its document.
class HtmlContainer final : public litehtml::document_container {
public:
    // Asked once per address a document refers to; the answer comes through setImage.
    using ImageRequest = std::function<void(const std::string& url)>;

    explicit HtmlContainer(std::string baseUrl);
    ~HtmlContainer();
    HtmlContainer(const HtmlContainer&) = delete;
    HtmlContainer& operator=(const HtmlContainer&) = delete;

    static litehtml::uint_ptr handleFor(DrawingContext& context) {
        return reinterpret_cast<litehtml::uint_ptr>(&context);
    }

    // Asks at once for every picture asked for so far that has not answered, then for each new
    // one as it comes.
    void setImageRequest(ImageRequest request);
    // Asks for the pictures a layout on a worker came upon. Main thread.
    void requestNewImages();
    // A picture that arrived (null: it will not); the document must be laid out again.
    void setImage(const std::string& url, std::shared_ptr<Image> image);
    [[nodiscard]] int pendingImageCount() const { return m_pendingImages; }

    void setViewportSize(Size size) { m_viewport = size; }
    // Counts the document's layouts; what was measured on a laid-out tree holds until it moves.
    void didLayout() { ++m_layoutCount; }
    [[nodiscard]] int layoutCount() const { return m_layoutCount; }
    // The address relative ones are resolved against: the page's, or its <base>.
    [[nodiscard]] const std::string& baseUrl() const { return m_baseUrl; }
    [[nodiscard]] std::string resolve(const std::string& href) const;
    // The raw href of the last link clicked, taken away.
    [[nodiscard]] std::string takeClickedHref();

    // litehtml::document_container:
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName,
                                   int size,
                                   int weight,
                                   litehtml::font_style italic,
                                   unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc,
                   const litehtml::tchar_t* text,
                   litehtml::uint_ptr hFont,
                   litehtml::web_color color,
                   const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src,
                    const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src,
                        const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc,
                      const litehtml::borders& borders,
                      const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc,
              const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text,
                    const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos,
                  const litehtml::border_radiuses& bdr_radius,
                  bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(
        const litehtml::tchar_t* tag_name,
        const litehtml::string_map& attributes,
        const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct HtmlFont {
        TextStyle style;
        unsigned decoration = 0;
        FontMetrics metrics;
    };
    struct ImageSlot {
        std::shared_ptr<Image> image;
        bool answered = false;
    };
    struct Clip {
        litehtml::position box;
        litehtml::border_radiuses radius;
    };

    [[nodiscard]] std::shared_ptr<Image> imageFor(const litehtml::tchar_t* src,
                                                  const litehtml::tchar_t* baseurl) const;
    // The alt text of a picture that answered without one; null otherwise.
    [[nodiscard]] const std::string* altTextFor(const litehtml::tchar_t* src,
                                                const litehtml::tchar_t* baseurl) const;
    [[nodiscard]] static TextStyle altStyle();
    // Applies the clips litehtml pushed to the context's current state.
    void applyClips(DrawingContext& context) const;

    std::string m_baseUrl;
    std::string m_clickedHref;
    Size m_viewport{320, 480};
    ImageRequest m_imageRequest;
    std::vector<std::unique_ptr<HtmlFont>> m_fonts;
    std::vector<Clip> m_clips;
    // By resolved address: every picture asked for, and what arrived.
    std::map<std::string, ImageSlot> m_images;
    // By resolved address: what each <img> says it shows.
    std::map<std::string, std::string> m_altTexts;
    int m_pendingImages = 0;
    // Asked for off main, where the request cannot be made; made from main later.
    std::vector<std::string> m_unrequested;
    int m_stylesheetsFetched = 0;
    int m_layoutCount = 0;
};

}  // namespace kit
