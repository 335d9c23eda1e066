/*
 * Builds the chooser's title bar, filter bar, kind switch and search panel, and makes itself the
 * delegate of each. The conditions are shared objects: the filter bar holds the same ones as
 * `theConditions`, so an option chosen there is already in the list when the callback arrives.
 * Choices from elsewhere are first copied in by `takeOption` or by index, and then
 * `tellConditions` hands the owner the whole list. Search results, keywords and the left button
 * are passed on to the owner directly.
 */
#include "cards/screens/ChooseView.h"

#include "carddb/chooseElement.h"
#include "cards/screens/DermaUtil.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"

#include <algorithm>
#include <utility>

std::shared_ptr<ChooseView> ChooseView::create(const kit::Rect& frame,
                                               HomeDataManager::Conditions conditions,
                                               const std::shared_ptr<kit::View>& displayView,
                                               CardStoreProvider cards,
                                               std::shared_ptr<DermaUtil> skins) {
    // The shared pointer must exist before init runs, because init hands out retained and weak
    // references to the view.
    std::shared_ptr<ChooseView> self(new ChooseView);
    self->initWithFrame(
        frame, std::move(conditions), displayView, std::move(cards), std::move(skins));
    return self;
}

void ChooseView::initWithFrame(const kit::Rect& frame,
                               HomeDataManager::Conditions conditions,
                               const std::shared_ptr<kit::View>& displayView,
                               CardStoreProvider cards,
                               std::shared_ptr<DermaUtil> skins) {
    kit::View::initWithFrame(frame);
    theConditions = std::move(conditions);
    m_skins = std::move(skins);
    displayView->addSubview(kit::retain(this));

    topview_main = CustomTopView::createWithoutShadowTitle("选择英雄");
    topview_main->delegate = kit::weak(this);
    topview_main->addleftBackButton();
    topview_main->addMiddenSearchButton();
    addSubview(topview_main);

    // The filter bar gets the class and star conditions in the order they have in `theConditions`.
    // The elements are shared, not copied, so the bar writes its choices straight into the
    // chooser's list.
    HomeDataManager::Conditions filters;
    for (const auto& condition : theConditions) {
        if (condition->key == "Class" || condition->key == "Star" || condition->key == "Star_ex") {
            filters.push_back(condition);
        }
    }
    // Without a card store provider the colour map is empty and the bar falls back to white text.
    // `cards` is called here, before it is moved into the search panel below.
    const std::map<std::string, kit::Color> colors =
        cards ? cards().mutDict_colors() : std::map<std::string, kit::Color>{};
    theConditView =
        ConditionsView::create({0, 44, frame.width(), 33}, std::move(filters), displayView, colors);
    theConditView->delegate = kit::weak(this);
    addSubview(theConditView);

    // The options keep the order of `values`, so the index the switch reports later can be used on
    // `values` directly. A missing "value" or "icon" becomes an empty text.
    if (const auto kinds = conditionWithKey("Choose")) {
        std::vector<kit::Json> options;
        for (const auto& option : kinds->values) {
            options.push_back(
                kit::Json{{"name", kit::json::text(option, "value").value_or("")},
                          {"imageUrl", kit::json::text(option, "icon").value_or("")}});
        }
        button_select = CustomDuplicateButton::create({201, 0}, *displayView, std::move(options));
        button_select->delegate = kit::weak(this);
    }

    searchView = SearchView::create(
        {0, 0, 320, displayView->bounds().height()}, std::move(cards), displayView);
    searchView->delegate = kit::weak(this);
}

// Gives the first condition with the key, or null when there is none.
std::shared_ptr<chooseElement> ChooseView::conditionWithKey(const std::string& key) const {
    const auto found =
        std::find_if(theConditions.begin(), theConditions.end(), [&key](const auto& condition) {
            return condition->key == key;
        });
    return found == theConditions.end() ? nullptr : *found;
}

void ChooseView::leftTouchDown(kit::Button& sender) {
    if (auto d = delegate.lock()) {
        d->touchLeftWithButton(sender);
    }
}

// An owner that implements `TouchWithMiddenButton` replaces the built-in search completely; for
// any other owner, or none, the search panel opens.
void ChooseView::middleTouchDown(kit::Button& sender) {
    if (auto answer = kit::answering<ChooseViewDelegate::TouchWithMiddenButton>(delegate)) {
        answer->touchWithMiddenButton(sender);
        return;
    }
    clickSearch(&sender);
}

void ChooseView::rightTouchDown(kit::Button& sender) {
    changePrefess(&sender);
}

// Open lists and the profession picker are folded before the search panel opens.
void ChooseView::clickSearch(kit::Button*) {
    closePrefessAndCon();
    searchView->openView();
}

void ChooseView::closePrefessAndCon() {
    theConditView->reductionView();
    if (!theprofessView) {
        return;
    }
    // The picker keeps its x and width and shrinks to height 0 at y 64: a frame of (0, 64, 320,
    // 400) ends as (0, 64, 320, 0). The animation holds its own reference to the picker, so the
    // owner may drop `theprofessView` meanwhile.
    kit::Rect folded = theprofessView->frame();
    folded.origin.y = 64;
    folded.size.height = 0;
    kit::Animation::animate(0.3, [picker = theprofessView, folded] { picker->setFrame(folded); });
}

// Before `addSelectView` has made a filter view, this just closes the filter bar's lists.
void ChooseView::changePrefess(kit::Button*) {
    theConditView->reductionView();
    if (select_main) {
        select_main->changgeView();
    }
}

// The previous filter view is told to hide while the chooser still holds it; after that its
// pointer is replaced.
void ChooseView::addSelectView(std::shared_ptr<chooseElement> condition) {
    theConditView->reductionView();
    if (select_main) {
        select_main->hidden();
    }
    select_main = CustomSelectFilterView::create(std::move(condition));
    select_main->delegate = kit::weak(this);
}

// Matches by key, since a picker may hold its own element instead of the one in `theConditions`.
// The source itself is skipped, as it already has the choice. An unset `curVale` is copied too and
// clears the choice in the others.
void ChooseView::takeOption(const chooseElement& source) {
    for (const auto& condition : theConditions) {
        if (condition.get() != &source && condition->key == source.key) {
            condition->curVale = source.curVale;
        }
    }
}

void ChooseView::tellConditions() {
    if (auto d = delegate.lock()) {
        d->changeConditionsWithArray(theConditions);
    }
}

// A null condition copies nothing, but the owner still gets the current list.
void ChooseView::changeConditions(const std::shared_ptr<chooseElement>& condition) {
    if (condition) {
        takeOption(*condition);
    }
    tellConditions();
}

void ChooseView::switchTableViewWithIndex(int index) {
    const auto kinds = conditionWithKey("Choose");
    // With three kinds, indexes 0 to 2 are accepted and 3 is dropped without telling the owner.
    if (!kinds || index < 0 || index >= int(kinds->values.size())) {
        return;
    }
    kinds->curVale = kinds->values[std::size_t(index)];
    tellConditions();
}

void ChooseView::clickProfessional(const std::shared_ptr<chooseElement>& condition) {
    if (!condition) {
        return;
    }
    // The prefix has to be set before the images are fetched, since the skin follows the chosen
    // value. A condition without a choice leaves the skin alone but is still passed on below.
    if (condition->curVale && m_skins) {
        m_skins->setPrefixWithKey(kit::json::text(*condition->curVale, "value").value_or(""));
        if (button_professional) {
            button_professional->setImage(m_skins->getImageWithURL("professional_btn.png", false));
        }
        if (imageView_professional) {
            imageView_professional->setImage(m_skins->getImageWithURL("title_image.png", false));
        }
    }
    takeOption(*condition);
    tellConditions();
    changePrefess(nullptr);
}

// The option is not read; the owner gets the conditions as they stand.
void ChooseView::touchWithDictionary(const kit::Json&) {
    tellConditions();
}

void ChooseView::touchWithAppEliment(const std::shared_ptr<QZHeroAppElement>& card) {
    if (auto d = delegate.lock()) {
        d->touchWithAppEliment(card);
    }
}

void ChooseView::endSearch(const std::string& keyword) {
    // Stored before the owner is told, so an owner that reads `theky` in its callback finds the
    // new keyword.
    theky = keyword;
    if (auto d = delegate.lock()) {
        d->changeConditionsWithKeyword(keyword);
    }
}
