#pragma once

#include "kit/views/View.h"

#include <memory>
#include <vector>

namespace kit {
class Button;
}
class DermaUtil;
class chooseElement;

class professionalViewDelegate {
public:
    virtual ~professionalViewDelegate() = default;
    // An option of the condition was chosen; the condition holds it.
    virtual void clickProfessional(const std::shared_ptr<chooseElement>&) {}
};

// The profession picker: the options of one condition as buttons in two columns over the
// picker's pictures; the chosen one is marked. Main thread only.
class professionalView : public kit::View {
public:
    static constexpr int kButtonTagBase = 100;

    static std::shared_ptr<professionalView> create(const kit::Rect& frame,
                                                    std::shared_ptr<chooseElement> choose,
                                                    const DermaUtil& skins);

    std::shared_ptr<chooseElement> element;
    std::vector<std::shared_ptr<kit::Button>> buttons;
    std::weak_ptr<professionalViewDelegate> delegate;

    void touchButton(kit::Button& sender);

protected:
    professionalView() = default;
    void initWithFrame(const kit::Rect& frame,
                       std::shared_ptr<chooseElement> choose,
                       const DermaUtil& skins);
};
