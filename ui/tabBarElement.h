#pragma once

#include "kit/base/Json.h"
#include "kit/base/Object.h"

#include <memory>
#include <string>

// One entry of "TabBar.json": a tab's icons, its screen's class name, its text and address.
class tabBarElement : public kit::Object {
public:
    // Every text is "" when its key is missing or not text; `available` is true when missing.
    static std::shared_ptr<tabBarElement> create(const kit::Json& dic);

    std::string icon;
    std::string iconHighlighted;
    std::string iconSelected;
    std::string iconSelectedHigh;
    std::string urlIcon;
    std::string urlIconHighlighted;
    std::string urlIconSelected;
    std::string urlIconSelectedHigh;
    std::string controllerName;
    bool available = true;
    std::string text;
    std::string desc;
    std::string url;

protected:
    tabBarElement() = default;
    void initWithDic(const kit::Json& dic);
};
