#pragma once

#include <string>
#include <string_view>

// The display texts the app ships in the bundle's "texts.json" (one object of key to text):
// the texts that name the outside game or its makers, kept out of the code.
class ResourceTexts {
public:
    // The text under `key`; empty when the file, the key or a text under it is missing. Reads
    // the file at each call, so a test's bundle is seen at once. Any thread.
    [[nodiscard]] static std::string text(std::string_view key);
};
