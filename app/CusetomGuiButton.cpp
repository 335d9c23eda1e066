/*
 * Shows a row of full-size pictures in a paging scroll view with a close button on top, and fades
 * the whole view in and out. Creation builds the pager and button but leaves the view hidden until
 * showButton runs. Both ways out end in rewind, so the next showing starts on the first picture.
 * The user-interaction flag doubles as the record that a fade is running: the scroll callback
 * reads it to avoid starting a second one.
 */
#include "app/CusetomGuiButton.h"

#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/PageControl.h"
#include "kit/views/Screen.h"
#include "ui/BundleImage.h"

#include <cmath>
#include <string>

namespace {

[[nodiscard]] std::shared_ptr<kit::Image> customImage(const char* name) {
    return bundleImage(std::string("images/custom/") + name + ".png");
}

}  // namespace

std::shared_ptr<CusetomGuiButton> CusetomGuiButton::create(
    const kit::Rect& frame, std::vector<std::shared_ptr<kit::Image>> theImageArray) {
    std::shared_ptr<CusetomGuiButton> self(new CusetomGuiButton);
    self->initWithFrame(frame, std::move(theImageArray));
    return self;
}

void CusetomGuiButton::initWithFrame(const kit::Rect& frame,
                                     std::vector<std::shared_ptr<kit::Image>> theImageArray) {
    kit::View::initWithFrame(frame);
    imageArray = std::move(theImageArray);
    setHidden(true);
    setClipsToBounds(true);
    addMainView();
}

void CusetomGuiButton::addPager() {
    const double width = bounds().width();
    const double height = bounds().height();
    m_scrollView = kit::ScrollView::create({0, 0, width, height});
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setBackgroundColor(kit::Color::clear());
    // The delegate is held weakly because this view owns the scroll view; a strong reference back
    // would keep both alive for good.
    m_scrollView->setDelegate(kit::weak(this));
    // One page per picture: four pictures at a width of 320 give 1280, with picture 2 starting at
    // x 640.
    m_scrollView->setContentSize({double(imageArray.size()) * width, height});
    for (std::size_t i = 0; i < imageArray.size(); ++i) {
        auto picture = kit::ImageView::create(kit::Rect{double(i) * width, 0, width, height});
        picture->setImage(imageArray[i]);
        m_scrollView->addSubview(picture);
    }
    addSubview(m_scrollView);
}

void CusetomGuiButton::addCloseButton(const kit::Rect& frame,
                                      std::shared_ptr<kit::Image> normal,
                                      std::shared_ptr<kit::Image> highlighted) {
    m_closeButton = kit::Button::create(frame);
    m_closeButton->setImage(std::move(normal));
    // Without a highlighted picture the button keeps only its normal one, as the tablet layout
    // does.
    if (highlighted) {
        m_closeButton->setImage(std::move(highlighted), kit::ControlState::Highlighted);
    }
    m_closeButton->addTarget(
        kit::weak(this), &CusetomGuiButton::hiddenButton, kit::ControlEvent::TouchUpInside);
    addSubview(m_closeButton);
}

void CusetomGuiButton::addMainViewPad() {
    // The pager goes in first so that the dots and the close button lie above it and stay
    // reachable.
    addPager();
    thePageControl = kit::PageControl::create({355, 866, 57, 10});
    thePageControl->setNumberOfPages(int(imageArray.size()));
    thePageControl->setCurrentPage(0);
    addSubview(thePageControl);
    addCloseButton({720, 20, 44, 44}, customImage("close_button_se"), nullptr);
}

void CusetomGuiButton::addMainView() {
    addPager();
    addCloseButton({272, 20, 44, 44}, customImage("close_button"), customImage("close_button_se"));
}

void CusetomGuiButton::showButton() {
    // Alpha drops to 0 after the view is unhidden but before the animation starts, so the fade has
    // a starting point and the tour does not flash up at full strength.
    setUserInteractionEnabled(false);
    setHidden(false);
    setAlpha(0);
    kit::Animation::animate(
        kFadeSeconds,
        [this] { setAlpha(1); },
        [self = kit::retain(this)](bool) { self->setUserInteractionEnabled(true); });
}

void CusetomGuiButton::hiddenButton(kit::Button&) {
    setUserInteractionEnabled(false);
    kit::Animation::animate(
        kFadeSeconds,
        [this] { setAlpha(0); },
        [self = kit::retain(this)](bool) {
            // Hiding comes before the rewind, so the jump back to the first picture is not seen.
            // The completion holds a shared pointer, which keeps the view alive until the fade has
            // ended.
            self->setHidden(true);
            self->setUserInteractionEnabled(true);
            self->rewind();
        });
}

void CusetomGuiButton::rewind() {
    m_scrollView->setContentOffset({0, 0});
    // The phone layout makes no page control, so the pointer is null there.
    if (thePageControl) {
        thePageControl->setCurrentPage(0);
    }
}

// kit::ScrollViewDelegate::ScrollViewDidScroll:

void CusetomGuiButton::scrollViewDidScroll(kit::ScrollView& scrollView) {
    // Touches are off only while a fade runs; the drag goes on sending offsets meanwhile, and
    // the tour leaves once.
    if (!isUserInteractionEnabled()) {
        return;
    }
    const double limit = kit::Screen::main().idiom() == kit::UserInterfaceIdiom::Pad
                             ? kPadOvershoot
                             : kPhoneOvershoot;
    const double width = bounds().width();
    // The limit is the last page's offset plus the overshoot. Four 320-wide pages on a phone give
    // 1280 - 320 + 100 = 1060, so resting on the last picture at 960 does not leave the tour.
    if (scrollView.contentOffset().x < scrollView.contentSize().width - width + limit) {
        return;
    }
    // Left at alpha 0 rather than hidden: hit testing passes over it from then on.
    setUserInteractionEnabled(false);
    kit::Animation::animate(
        kFadeSeconds,
        [this] { setAlpha(0); },
        [self = kit::retain(this)](bool) {
            // Touches come back on before the rewind, yet its scroll to 0 cannot start another
            // fade, since 0 lies below the limit.
            self->setUserInteractionEnabled(true);
            self->rewind();
        });
}

// kit::ScrollViewDelegate::ScrollViewDidEndDecelerating:

void CusetomGuiButton::scrollViewDidEndDecelerating(kit::ScrollView& scrollView) {
    // A zero width would divide by zero below. An offset of 650 on 320-wide pages gives 2.03,
    // which floors to page 2; a pull to -50 gives 0.
    if (thePageControl && bounds().width() > 0) {
        thePageControl->setCurrentPage(
            int(std::floor(std::fabs(scrollView.contentOffset().x) / bounds().width())));
    }
}
