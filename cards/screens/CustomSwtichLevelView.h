#pragma once

#include "kit/views/ImageView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit {
class Label;
}
class CustomTouchButton;

// What the level stepper tells its owner; each method is optional.
class CustomSwtichLevelViewDelegate {
public:
    virtual ~CustomSwtichLevelViewDelegate() = default;

    struct TouchWithNumber {
        virtual ~TouchWithNumber() = default;
        // The level shown changed (or was set anew).
        virtual void touchWithNumber(std::int64_t number) = 0;
    };
    struct TouchWrongWithString {
        virtual ~TouchWrongWithString() = default;
        // A step beyond the range: the message to show.
        virtual void touchWrongWithString(const std::string& text) = 0;
    };
};

// The level stepper of the card page: minus and plus buttons that repeat while held, on either
// side of the level ("Lv.%d"); a step beyond the range gives a message instead. Main thread.
class CustomSwtichLevelView : public kit::ImageView {
public:
    static std::shared_ptr<CustomSwtichLevelView> create(kit::Point point);

    std::weak_ptr<CustomSwtichLevelViewDelegate> delegate;
    std::shared_ptr<CustomTouchButton> button_left;
    std::shared_ptr<CustomTouchButton> button_right;
    std::shared_ptr<kit::Label> label_main;
    std::shared_ptr<kit::Label> label_title;

    [[nodiscard]] std::int64_t number_index() const { return m_number_index; }
    [[nodiscard]] std::int64_t number_least() const { return m_number_least; }
    [[nodiscard]] std::int64_t number_max() const { return m_number_max; }

    // Opens at the highest level and reports it.
    void resetWithMaxNumber(std::int64_t maxNumber, std::int64_t leastNumber);
    void addNumber(CustomTouchButton& sender);
    void reduceNumber(CustomTouchButton& sender);
    void resetIndex();

protected:
    CustomSwtichLevelView() = default;
    void initWithPoint(kit::Point point);
    void addViews();

private:
    void touchWrong(const std::string& text);

    std::int64_t m_number_index = 0;
    std::int64_t m_number_least = 0;
    std::int64_t m_number_max = 0;
};
