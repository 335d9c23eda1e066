#pragma once

#include "carddb/CardStoreProvider.h"
#include "carddb/HomeDataManager.h"
#include "cards/screens/ConditionsView.h"
#include "cards/screens/CustomDuplicateButton.h"
#include "cards/screens/CustomSelectFilterView.h"
#include "cards/screens/SearchView.h"
#include "cards/screens/professionalView.h"
#include "kit/views/View.h"
#include "ui/CustomTopView.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class ImageView;
}  // namespace kit
class DermaUtil;
class QZHeroAppElement;
class chooseElement;

// What the hero chooser tells its owner. All but the middle button have empty defaults.
class ChooseViewDelegate {
public:
    virtual ~ChooseViewDelegate() = default;

    // A condition changed; the list holds every condition with its chosen option.
    virtual void changeConditionsWithArray(const HomeDataManager::Conditions&) {}
    virtual void changeConditionsWithKeyword(const std::string&) {}
    virtual void touchLeftWithButton(kit::Button&) {}
    virtual void touchWithAppEliment(const std::shared_ptr<QZHeroAppElement>&) {}

    struct TouchWithMiddenButton {
        virtual ~TouchWithMiddenButton() = default;
        // In place of the chooser's own search panel.
        virtual void touchWithMiddenButton(kit::Button& sender) = 0;
    };
};

// The hero chooser panel ("选择英雄"): a title bar with a search button, a filter bar of the
// class and star conditions, a kind switch over the display view and a full-screen keyword
// search; every change goes to the owner with the conditions. Main thread only.
class ChooseView : public kit::View,
                   public CustomTopViewDelegate,
                   public CustomTopViewDelegate::LeftTouchDown,
                   public CustomTopViewDelegate::MiddleTouchDown,
                   public CustomTopViewDelegate::RightTouchDown,
                   public ConditionsViewDelegate,
                   public ConditionsViewDelegate::ChangeConditions,
                   public CustomDuplicateButtonDelegate,
                   public CustomDuplicateButtonDelegate::SwitchTableViewWithIndex,
                   public CustomSelectFilterViewDelegate,
                   public SearchViewDelegate,
                   public professionalViewDelegate {
public:
    // Adds itself to `displayView`; the search panel and the kind switch go there too. The
    // skins are those of the profession picker's choice.
    static std::shared_ptr<ChooseView> create(const kit::Rect& frame,
                                              HomeDataManager::Conditions conditions,
                                              const std::shared_ptr<kit::View>& displayView,
                                              CardStoreProvider cards,
                                              std::shared_ptr<DermaUtil> skins);

    HomeDataManager::Conditions theConditions;
    std::shared_ptr<CustomTopView> topview_main;
    std::shared_ptr<ConditionsView> theConditView;
    // None when the conditions have no "Choose".
    std::shared_ptr<CustomDuplicateButton> button_select;
    std::shared_ptr<SearchView> searchView;
    // Made by addSelectView.
    std::shared_ptr<CustomSelectFilterView> select_main;
    // Set by the owner; the chooser makes none.
    std::shared_ptr<professionalView> theprofessView;
    std::string theky;
    std::weak_ptr<ChooseViewDelegate> delegate;
    // Nothing sets these; the profession choice restyles them when they are there.
    std::shared_ptr<kit::Button> button_professional;
    std::shared_ptr<kit::ImageView> imageView_professional;

    void clickSearch(kit::Button* sender);
    void closePrefessAndCon();
    void changePrefess(kit::Button* sender);
    void addSelectView(std::shared_ptr<chooseElement> condition);
    void endSearch(const std::string& keyword);

    // CustomTopViewDelegate::LeftTouchDown:
    void leftTouchDown(kit::Button& sender) override;
    // CustomTopViewDelegate::MiddleTouchDown:
    void middleTouchDown(kit::Button& sender) override;
    // CustomTopViewDelegate::RightTouchDown:
    void rightTouchDown(kit::Button& sender) override;
    // ConditionsViewDelegate::ChangeConditions:
    void changeConditions(const std::shared_ptr<chooseElement>& condition) override;
    // CustomDuplicateButtonDelegate::SwitchTableViewWithIndex: an option of "Choose".
    void switchTableViewWithIndex(int index) override;
    // professionalViewDelegate: the skin follows the chosen option's "value".
    void clickProfessional(const std::shared_ptr<chooseElement>& condition) override;
    // CustomSelectFilterViewDelegate:
    void touchWithDictionary(const kit::Json& option) override;
    // SearchViewDelegate:
    void touchWithAppEliment(const std::shared_ptr<QZHeroAppElement>& card) override;

protected:
    ChooseView() = default;
    void initWithFrame(const kit::Rect& frame,
                       HomeDataManager::Conditions conditions,
                       const std::shared_ptr<kit::View>& displayView,
                       CardStoreProvider cards,
                       std::shared_ptr<DermaUtil> skins);

private:
    // Every condition with the key of `source` takes its option.
    void takeOption(const chooseElement& source);
    void tellConditions();
    [[nodiscard]] std::shared_ptr<chooseElement> conditionWithKey(const std::string& key) const;

    std::shared_ptr<DermaUtil> m_skins;
};
