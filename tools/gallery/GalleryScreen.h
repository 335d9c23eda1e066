#pragma once

#include "kit/views/AlertView.h"
#include "kit/views/ViewController.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class Label;
class View;
}  // namespace kit

class AppScreens;

namespace gallery {

// The first screen: Chinese labels, stretchable buttons, a turning square.
class GalleryScreen : public kit::ViewController,
                      public kit::AlertViewDelegate,
                      public kit::AlertViewDelegate::ClickedButtonAtIndex {
public:
    static constexpr int kSpinnerTag = 100;
    static constexpr int kStatusTag = 101;

    // `webPageUrl`: what the web page screen loads.
    static std::shared_ptr<GalleryScreen> create(std::string webPageUrl = {});

    void pushTouchDown(kit::Button& sender);
    void tableTouchDown(kit::Button& sender);
    void formTouchDown(kit::Button& sender);
    void webTouchDown(kit::Button& sender);
    // The initiative-skill guide, which no screen of the app opens, on the shipped cards.
    void skillTouchDown(kit::Button& sender);
    void widgetsTouchDown(kit::Button& sender);
    // The boss guides, the card-farming guide and the hero chooser, which no screen of the app
    // opens either, on the same cards.
    void bossGuideTouchDown(kit::Button& sender);
    void farmingTouchDown(kit::Button& sender);
    void chooserTouchDown(kit::Button& sender);
    // The account-safety and password-change panels, which no screen of the app opens.
    void accountTouchDown(kit::Button& sender);
    void alertTouchDown(kit::Button& sender);
    void spinTouchDown(kit::Button& sender);

    // kit::AlertViewDelegate::ClickedButtonAtIndex:
    void clickedButtonAtIndex(kit::AlertView& alertView, int buttonIndex) override;

protected:
    explicit GalleryScreen(std::string webPageUrl);

    // kit::ViewController:
    void viewDidLoad() override;

private:
    std::shared_ptr<kit::Button> addButton(const std::string& title, double y);
    void addGuideButtons();
    // The app's screen factory on the shipped cards, made on first use.
    AppScreens& screens();
    void push(std::shared_ptr<kit::ViewController> screen);

    std::string m_webPageUrl;
    // Made on the first visit to a page of the app's screens.
    std::shared_ptr<AppScreens> m_screens;
    std::shared_ptr<kit::View> m_square;
    std::shared_ptr<kit::Label> m_status;
    int m_turns = 0;
};

}  // namespace gallery
