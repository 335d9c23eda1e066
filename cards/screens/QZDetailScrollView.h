#pragma once

#include "carddb/CardStoreProvider.h"
#include "cards/screens/CustomSwtichLevelView.h"
#include "kit/base/Json.h"
#include "kit/views/ScrollView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Button;
class Label;
class RemoteImageView;
class TableView;
}  // namespace kit
class CustomDetailMaterial;
class CustomQZChooseButton;
class QZHeroAppElement;
class QZInfoButton;
class QZInfoView;

// What the card page's body asks of its screen; each method is optional.
class QZDetailScrollViewDelegate {
public:
    virtual ~QZDetailScrollViewDelegate() = default;

    struct JumpSkill {
        virtual ~JumpSkill() = default;
        // The active-skill box was tapped.
        virtual void jumpSkill(kit::Button& sender) = 0;
    };
    struct JumpComeFrome {
        virtual ~JumpComeFrome() = default;
        // The origin box was tapped.
        virtual void jumpComeFrome(kit::Button& sender) = 0;
    };
    struct JumpToAppelementWithHeroId {
        virtual ~JumpToAppelementWithHeroId() = default;
        // A purple-upgrade entry was tapped: the card it names.
        virtual void jumpToAppelementWithHeroId(const std::string& heroId) = 0;
    };
    struct JumpAtMaterialWithButton {
        virtual ~JumpAtMaterialWithButton() = default;
        virtual void jumpAtMaterialWithButton(CustomDetailMaterial& button) = 0;
    };
    struct ShowWithMessage {
        virtual ~ShowWithMessage() = default;
        virtual void showWithMessage(const std::string& text) = 0;
    };
};

// The body of the card page: one scrolling column of boxes showing one card: picture and name,
// level stepper and stage chooser, the basic figures with the origin, the three skills, what
// the next evolution needs, the family's purple-upgrade entries and the combinations. The boxes
// below a box that grows (more than two purple-upgrade entries) move down with it. Main thread.
class QZDetailScrollView : public kit::ScrollView,
                           public CustomSwtichLevelViewDelegate,
                           public CustomSwtichLevelViewDelegate::TouchWithNumber,
                           public CustomSwtichLevelViewDelegate::TouchWrongWithString {
public:
    // The lookup tables are read from `cards` when a card is shown.
    static std::shared_ptr<QZDetailScrollView> create(const kit::Rect& frame,
                                                      CardStoreProvider cards);

    std::shared_ptr<kit::View> view_basic;
    std::shared_ptr<kit::RemoteImageView> imageView_arrow;
    std::shared_ptr<kit::Label> label_name;
    std::shared_ptr<CustomSwtichLevelView> switchView_main;
    std::shared_ptr<CustomQZChooseButton> button_star;
    std::shared_ptr<QZInfoView> infoview_profession;
    std::shared_ptr<QZInfoView> infoview_leadership;
    std::shared_ptr<QZInfoView> infoview_attack;
    std::shared_ptr<QZInfoView> infoview_blood;
    std::shared_ptr<QZInfoButton> button_comeFrom;
    std::shared_ptr<kit::Label> label_generalSkill;
    std::shared_ptr<kit::Label> label_passiveSkill;
    std::shared_ptr<QZInfoButton> button_skill;
    std::shared_ptr<kit::View> view_evolution;
    std::shared_ptr<CustomDetailMaterial> button_detailMaterial;
    std::shared_ptr<kit::View> view_materialInfo;
    std::shared_ptr<kit::View> view_combination;
    std::shared_ptr<kit::TableView> tableview_combination;
    // The family's purple-upgrade entries, set by the first card shown.
    std::optional<std::vector<kit::Json>> mutArray_main;
    std::shared_ptr<QZHeroAppElement> heroAppElement_main;
    std::weak_ptr<QZDetailScrollViewDelegate> delegate_detail;

    [[nodiscard]] std::int64_t number_maxLevel() const { return m_number_maxLevel; }
    [[nodiscard]] std::int64_t number_leastLevel() const { return m_number_leastLevel; }

    void resetHeight();
    void reSetWithElement(std::shared_ptr<QZHeroAppElement> card);
    void resetWithMaxNumber(std::int64_t maxNumber, std::int64_t leastNumber);
    // The combination box's height, and whether the purple-upgrade box shows; the boxes are
    // placed again and the content ends below the combinations.
    void resetWithCombinationHeight(double height, bool showsMaterialInfo);
    // Places the boxes below the evolution box again, after its part changed.
    void relayoutBoxes();
    void jumpHeroWithButton(kit::Button& sender);
    void jumpAtMaterialWithButton(kit::Button& sender);
    void jumpSkill(kit::Button& sender);
    void jumpComeFrome(kit::Button& sender);
    void clearAllViewWithButton(kit::Button& sender);

    // Attack and life at level L of a stepper whose highest level is M, from the texts'
    // leading integers (saturating): linear from the lowest figures at 1 to the full ones at M.
    struct Figures {
        std::int64_t attack = 0;
        std::int64_t blood = 0;
    };
    [[nodiscard]] static Figures figuresAtLevel(const QZHeroAppElement& card,
                                                std::int64_t level,
                                                std::int64_t maxLevel);

    // CustomSwtichLevelViewDelegate::TouchWithNumber:
    void touchWithNumber(std::int64_t number) override;
    // CustomSwtichLevelViewDelegate::TouchWrongWithString:
    void touchWrongWithString(const std::string& text) override;

protected:
    QZDetailScrollView() = default;
    void initWithFrame(const kit::Rect& frame);
    void addHeroInfoView();
    void addBasicInfoView();
    void addSkillInfoView();
    void addMaterialInfoView();
    void addCombinationView();
    void addMaterialView();
    std::shared_ptr<QZInfoButton> mtinfoButtonResetWithDictionary(const kit::Json& entry,
                                                                  kit::Point point);

private:
    [[nodiscard]] int purpleRows() const;

    CardStoreProvider m_cards;
    std::int64_t m_number_maxLevel = 0;
    std::int64_t m_number_leastLevel = 0;
    double m_combinationHeight = 153;
    bool m_showsMaterialInfo = true;
    bool m_laidOutForCard = false;
};
