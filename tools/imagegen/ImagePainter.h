#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace imagegen {

// One picture to paint: its size in points and the layers that draw it, bottom first.
struct ImageRecipe {
    std::string path;  // relative to the bundle, without the file's extension
    double width = 0;
    double height = 0;
    // The size the layers were written for; a picture drawn "like" another of another size is
    // scaled from it.
    double layerWidth = 0;
    double layerHeight = 0;
    nlohmann::json layers = nlohmann::json::array();
    // Pressed: every colour darkened by `darken`, shapes shaded from the top, glyphs and texts
    // moved down by `pressShift` points. Disabled: greyed and faded.
    bool pressed = false;
    bool disabled = false;
    double darken = 0.68;
    double pressShift = 1;
    // A JPEG instead of a PNG: for opaque full-screen pictures, which decode several times
    // faster so. The painted picture must be opaque.
    bool jpeg = false;
};

// The file name ending of the recipe's picture at `scale`: ".png", "@2x.png", ".jpg", "@2x.jpg".
[[nodiscard]] std::string fileSuffix(const ImageRecipe& recipe, double scale);

// Paints the recipe at `scale` pixels per point and writes it as a PNG (or a JPEG) at `out`
// (through a temporary file, so an interrupted run leaves no half-written picture). False with
// `error` set when a layer is malformed, a JPEG picture is not opaque, or the file cannot be
// written.
[[nodiscard]] bool paintImage(const ImageRecipe& recipe,
                              double scale,
                              const std::filesystem::path& out,
                              std::string& error);

}  // namespace imagegen
