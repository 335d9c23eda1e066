// Paints every picture the app ships from the recipes in images.json, at scale 1 (name.png)
// and scale 2 (name@2x.png), under the bundle folder. Run by the build; see CMakeLists.txt.
#include "tools/imagegen/ImagePainter.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using Json = nlohmann::json;

// An entry may follow up to four "like" links, so A like B like C like D like E works when E has
// layers. A fifth link is refused, which also ends a loop of entries that name each other.
constexpr int kMaxLikeDepth = 4;

// None only when the file cannot be opened. An empty file comes back as an empty string, which
// main then rejects because it does not parse.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A value of another type counts as missing, so a numeric "name" is reported as no name at all.
std::string stringOr(const Json& object, const char* key, std::string fallback) {
    const auto it = object.find(key);
    return (it != object.end() && it->is_string()) ? it->get<std::string>() : fallback;
}

// The bundle-relative path without ".png": names of the account module carry the extension.
std::string stemPath(const Json& entry) {
    std::string name = stringOr(entry, "name", "");
    constexpr std::string_view kPng = ".png";
    // The strict comparison keeps a name that is nothing but ".png" from becoming empty.
    if (name.size() > kPng.size() && name.ends_with(kPng)) {
        name.resize(name.size() - kPng.size());
    }
    const std::string folder = stringOr(entry, "folder", "");
    // Folder "images/custom" with name "back.png" gives "images/custom/back"; the suffix is added
    // again when the picture is written.
    return folder.empty() ? name : folder + "/" + name;
}

// Both outputs are already written when a fractional or too small size is refused: [44, 30.5]
// returns false with 44 and 30.5 stored. Callers must use them only after true.
bool readSize(const Json& entry, double& width, double& height) {
    const auto it = entry.find("size");
    if (it == entry.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
        !(*it)[1].is_number()) {
        return false;
    }
    width = (*it)[0].get<double>();
    height = (*it)[1].get<double>();
    // Whole points, so both scales have whole pixels and the @2x picture is exactly twice.
    return width >= 1 && height >= 1 && width == std::floor(width) && height == std::floor(height);
}

class Generator {
public:
    explicit Generator(std::filesystem::path outDir)
        : m_outDir(std::move(outDir)) {}

    // Stores pointers into `images`, so that JSON must outlive the generator and stay unchanged.
    // All entries have to be indexed before painting, because "like" may name an entry that comes
    // later in the list.
    bool index(const Json& images) {
        for (const auto& entry : images) {
            if (!entry.is_object()) {
                return fail("", "an entry is not an object");
            }
            const std::string path = stemPath(entry);
            if (stringOr(entry, "name", "").empty()) {
                return fail(path, "an entry has no name");
            }
            // Keys have no extension, so "back" and "back.png" in one folder count as the same
            // picture. The first stays in the map and the run fails.
            if (!m_entries.emplace(path, &entry).second) {
                return fail(path, "named twice");
            }
        }
        return true;
    }

    // Stops at the first failure; pictures painted before it stay on disk.
    bool paintAll() {
        for (const auto& [path, entry] : m_entries) {
            imagegen::ImageRecipe recipe;
            recipe.path = path;
            // The size is read from the entry itself, so an entry drawn "like" another still needs
            // its own.
            if (!readSize(*entry, recipe.width, recipe.height)) {
                return fail(path, "size must be [width, height] in whole points");
            }
            if (!resolve(*entry, recipe, 0)) {
                return false;
            }
            // Format is not taken over through "like": an entry drawn like a JPEG one is a PNG
            // unless it says otherwise.
            const std::string format = stringOr(*entry, "format", "png");
            if (format != "png" && format != "jpeg") {
                return fail(path, "format must be png or jpeg");
            }
            recipe.jpeg = format == "jpeg";
            for (const double scale : {1.0, 2.0}) {
                // The suffix depends on `recipe.jpeg`, which must be set by now.
                const std::string suffix = imagegen::fileSuffix(recipe, scale);
                std::string error;
                if (!imagegen::paintImage(recipe, scale, m_outDir / (path + suffix), error)) {
                    return fail(path, error);
                }
            }
        }
        std::printf("imagegen: %zu pictures at two scales in %s\n",
                    m_entries.size(),
                    m_outDir.string().c_str());
        return true;
    }

private:
    // Layers come from the entry itself or from the entry it is drawn "like", whose size the
    // layers keep; "pressed", "disabled" and "darken" of the entry itself apply on top.
    bool resolve(const Json& entry, imagegen::ImageRecipe& recipe, int depth) {
        const std::string path = stemPath(entry);
        // Only the entry being painted sets these, so one drawn "like" a pressed entry does not
        // become pressed itself.
        if (depth == 0) {
            const auto pressed = entry.find("pressed");
            recipe.pressed =
                pressed != entry.end() && pressed->is_boolean() && pressed->get<bool>();
            const auto disabled = entry.find("disabled");
            recipe.disabled =
                disabled != entry.end() && disabled->is_boolean() && disabled->get<bool>();
            if (const auto darken = entry.find("darken");
                darken != entry.end() && darken->is_number()) {
                recipe.darken = darken->get<double>();
            }
            if (const auto shift = entry.find("pressShift");
                shift != entry.end() && shift->is_number()) {
                recipe.pressShift = shift->get<double>();
            }
        }
        // "like" wins over "layers": when an entry has both, its own layers are not read.
        const std::string like = stringOr(entry, "like", "");
        if (like.empty()) {
            const auto layers = entry.find("layers");
            if (layers == entry.end() || !layers->is_array()) {
                return fail(path, "needs layers or like");
            }
            recipe.layers = *layers;
            // Only the entry that ends a "like" chain gives the layer size. An 88x60 picture like
            // a 44x30 one gets width 88 and layerWidth 44; sizes of entries in between play no
            // part. With its own layers the layer size stays 0.
            if (depth > 0) {
                if (!readSize(entry, recipe.layerWidth, recipe.layerHeight)) {
                    return fail(path, "size must be [width, height] in whole points");
                }
            }
            return true;
        }
        if (depth >= kMaxLikeDepth) {
            return fail(path, "like goes round in circles");
        }
        // "like" is compared with the keys as written, so it needs the folder and must leave out
        // the ".png" that stemPath drops.
        const auto base = m_entries.find(like);
        if (base == m_entries.end()) {
            return fail(path, "like names no entry: " + like);
        }
        return resolve(*base->second, recipe, depth + 1);
    }

    bool fail(const std::string& path, const std::string& why) {
        std::fprintf(stderr, "imagegen: %s: %s\n", path.c_str(), why.c_str());
        return false;
    }

    std::filesystem::path m_outDir;
    // Sorted by path, so runs paint in the same order and report the same first fault.
    std::map<std::string, const Json*> m_entries;
};

}  // namespace

// Exits with 2 for a wrong number of arguments, 1 for a failure in reading, indexing or painting,
// and 0 when every picture was written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: imagegen IMAGES.JSON BUNDLE_DIR\n");
        return 2;
    }
    const auto text = readFile(argv[1]);
    if (!text) {
        std::fprintf(stderr, "imagegen: cannot read %s\n", argv[1]);
        return 1;
    }
    // With exceptions turned off, bad JSON gives a discarded value. It is not an object, so the
    // lookup below falls to end() and the check after it reports the fault.
    const Json recipes = Json::parse(*text, nullptr, false);
    const auto images = recipes.is_object() ? recipes.find("images") : recipes.end();
    if (recipes.is_discarded() || images == recipes.end() || !images->is_array()) {
        std::fprintf(stderr, "imagegen: %s is not an object with an \"images\" list\n", argv[1]);
        return 1;
    }
    Generator generator{std::filesystem::path(argv[2])};
    if (!generator.index(*images) || !generator.paintAll()) {
        return 1;
    }
    return 0;
}
