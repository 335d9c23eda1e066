/*
 * Keeps the name of the chosen image folder in the preferences and loads images from that folder.
 * The allowed names come from a JSON list read once at construction; its order gives the indexes,
 * and its first entry is the default.
 */
#include "cards/screens/DermaUtil.h"

#include "common/MyUtil.h"
#include "kit/base/Json.h"
#include "kit/foundation/Preferences.h"
#include "ui/BundleImage.h"

#include <algorithm>

DermaUtil& DermaUtil::getInstance() {
    // The pointer is allocated and never deleted, so the instance stays valid even while other
    // statics are destroyed at exit.
    static std::shared_ptr<DermaUtil>* const s_keeper = new std::shared_ptr<DermaUtil>(create());
    return **s_keeper;
}

std::shared_ptr<DermaUtil> DermaUtil::create() {
    std::shared_ptr<DermaUtil> self(new DermaUtil);
    self->init();
    return self;
}

void DermaUtil::init() {
    // A file that is absent or not an array leaves the list empty; entries without text are
    // skipped and take no index.
    if (const auto list = MyUtil::loadDataWithPath("Derma.json"); list && list->is_array()) {
        for (const auto& item : *list) {
            if (const auto name = kit::json::text(item); name && !name->empty()) {
                theImageArray.push_back(*name);
            }
        }
    }
    auto& preferences = kit::Preferences::standard();
    // Writes the default only when nothing is stored, so an earlier choice survives.
    if (!preferences.string(kPrefixKey) && !theImageArray.empty()) {
        preferences.setString(kPrefixKey, theImageArray.front());
    }
}

void DermaUtil::setPrefixWithIndex(int index) {
    if (index < 0 || index >= int(theImageArray.size())) {
        return;
    }
    setPrefixWithKey(theImageArray[std::size_t(index)]);
}

void DermaUtil::setPrefixWithKey(const std::string& name) {
    // Stored without a check against the list; prefix() makes that check on reading.
    kit::Preferences::standard().setString(kPrefixKey, name);
}

std::optional<std::string> DermaUtil::prefix() const {
    const auto stored = kit::Preferences::standard().string(kPrefixKey);
    // A stored name that is no longer in the list gives way to the first entry.
    if (stored &&
        std::find(theImageArray.begin(), theImageArray.end(), *stored) != theImageArray.end()) {
        return stored;
    }
    if (theImageArray.empty()) {
        return std::nullopt;
    }
    return theImageArray.front();
}

std::shared_ptr<kit::Image> DermaUtil::getImageWithURL(const std::string& name,
                                                       bool isFinal) const {
    // Final images share one folder, whatever the choice.
    if (isFinal) {
        return bundleImage("finalImage/" + name);
    }
    const auto folder = prefix();
    return folder ? bundleImage(*folder + "/" + name) : nullptr;
}
