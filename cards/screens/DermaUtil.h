#pragma once

#include "kit/base/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Image;
}

// The image-skin chooser: the skin folders of "Derma.json" (Documents, else the bundle) and the
// one chosen, kept in the preferences under "imagePrefixKey". Main thread.
class DermaUtil : public kit::Object {
public:
    static constexpr const char* kPrefixKey = "imagePrefixKey";

    // The shared chooser, created by the first caller; never destroyed.
    static DermaUtil& getInstance();
    // A chooser of its own on the current paths and preferences; the first folder becomes the
    // choice when none is stored.
    static std::shared_ptr<DermaUtil> create();

    // The folder names, in file order; empty when the file is missing or not a list of texts.
    std::vector<std::string> theImageArray;

    // Chooses the folder at that index; an index past the list changes nothing.
    void setPrefixWithIndex(int index);
    void setPrefixWithKey(const std::string& name);
    // The chosen folder: the stored one when the file names it, else the first; none without
    // folders. A stored name the file does not list (an old skin, an edited file) never becomes
    // part of a path.
    [[nodiscard]] std::optional<std::string> prefix() const;
    // A picture of the bundle: under "finalImage/" with `isFinal`, else in the chosen skin's
    // folder. None when the picture is missing or no skin is known.
    [[nodiscard]] std::shared_ptr<kit::Image> getImageWithURL(const std::string& name,
                                                              bool isFinal) const;

protected:
    DermaUtil() = default;
    void init();
};
