/*
 * Makes the player's own notes, marking each as kind 2 and giving it a local id.
 */
#include "home/QZHomePerosnalEventAppElement.h"

#include "common/MyUtil.h"

#include <random>

std::shared_ptr<QZHomePerosnalEventAppElement> QZHomePerosnalEventAppElement::create() {
    std::shared_ptr<QZHomePerosnalEventAppElement> self(new QZHomePerosnalEventAppElement);
    self->type_event = kPersonalNote;
    // Seeded once per thread, so threads share no generator state.
    thread_local std::minstd_rand s_random{std::random_device{}()};
    const int digit = std::uniform_int_distribution<int>(0, 9)(s_random);
    self->string_localId = MyUtil::UtilMD5(std::to_string(digit));
    return self;
}
