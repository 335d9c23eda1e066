#include "ui/tabBarElement.h"

#include <cctype>

namespace {

// The truth of a text as the phone read it: true when, after leading white space and an optional
// sign with zeros, it starts with Y, y, T, t or a digit 1 to 9.
bool textTruth(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    while (i < text.size() && text[i] == '0') {
        ++i;
    }
    if (i >= text.size()) {
        return false;
    }
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// True when missing; a value that has no truth (an object, a list, null) counts as missing.
bool truth(const kit::Json& dic, const char* key) {
    const kit::Json* value = kit::json::member(dic, key);
    if (value == nullptr) {
        return true;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    if (value->is_number()) {
        return value->get<double>() != 0;
    }
    if (value->is_string()) {
        return textTruth(value->get<std::string>());
    }
    return true;
}

}  // namespace

std::shared_ptr<tabBarElement> tabBarElement::create(const kit::Json& dic) {
    std::shared_ptr<tabBarElement> self(new tabBarElement);
    self->initWithDic(dic);
    return self;
}

void tabBarElement::initWithDic(const kit::Json& dic) {
    const auto textOf = [&dic](const char* key) {
        return kit::json::string(dic, key).value_or("");
    };
    icon = textOf("icon");
    iconHighlighted = textOf("icon_high");
    iconSelected = textOf("iconSelected");
    iconSelectedHigh = textOf("iconSelectedHigh");
    urlIcon = textOf("remote_icon");
    urlIconHighlighted = textOf("remote_icon_high");
    urlIconSelected = textOf("remote_iconSelected");
    urlIconSelectedHigh = textOf("remote_iconSelectedHigh");
    controllerName = textOf("controllerName");
    available = truth(dic, "available");
    text = textOf("text");
    desc = textOf("desc");
    url = textOf("URL");
}
