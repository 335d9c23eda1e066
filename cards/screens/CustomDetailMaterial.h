#pragma once

#include "kit/views/Button.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class ImageView;
class Label;
class RemoteImageView;
}  // namespace kit
class QZDetailSetElement;
class QZHeroAppElement;
class QZSetElement;

// The card page's evolution box: what the next evolution needs, shown as one of four parts:
// nothing more ("已是最高级"), cards of the family, an item set with up to five item pictures,
// or the purple-upgrade entries the body places in `view_upgrade`. At creation all four show at
// once; each reset leaves exactly one. Main thread only.
class CustomDetailMaterial : public kit::Button {
public:
    // What the box shows.
    enum class Part { Initial, NoneInfo, Upgrade, Material, Heros };

    static constexpr int kSlotCount = 5;
    static constexpr int kFirstSlotTag = 100;

    static std::shared_ptr<CustomDetailMaterial> create(const kit::Rect& frame);

    std::shared_ptr<kit::Label> label_name;
    std::shared_ptr<kit::ImageView> imageview_material;
    std::shared_ptr<kit::Label> label_mName;
    std::shared_ptr<kit::View> view_heros;
    std::shared_ptr<kit::Label> label_heroName;
    std::shared_ptr<kit::RemoteImageView> imageview_hero;
    std::shared_ptr<kit::View> view_upgrade;

    [[nodiscard]] Part part() const { return m_part; }

    void resetWithNoneInfo();
    void resetWithUpgrade();
    void resetMaterialWithElement(const QZSetElement& set);
    // A set the item-set store does not (yet) hold: its name, with every slot empty.
    void resetMaterialWithName(const std::string& name);
    void resetWithHeros(const QZHeroAppElement& card, std::int64_t number);

    // The item slot k (0 to 4).
    [[nodiscard]] std::shared_ptr<kit::RemoteImageView> slot(int k) const;

protected:
    CustomDetailMaterial() = default;
    void initWithFrame(const kit::Rect& frame);
    void addViewsFromHeros();
    void addViewsFromMaterial();

private:
    void showPart(Part part);
    void fillSlots(const std::vector<std::shared_ptr<QZDetailSetElement>>& items);

    Part m_part = Part::Initial;
};
