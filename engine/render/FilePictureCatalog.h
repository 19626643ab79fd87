#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/PictureCatalog.h"

namespace engine {

// A picture catalog that reads sizes from the files under an assets folder:
// the IHDR chunk of a PNG, the width/height (or viewBox) of an SVG's root
// element. Answers are cached per path. Used by tests and by a host whose
// picture loader cannot answer before the first paint.
class FilePictureCatalog final : public PictureCatalog {
public:
    explicit FilePictureCatalog(std::filesystem::path assetsRoot);

    std::optional<Vector2> PictureSize(std::string_view assetPath) override;

    // Parsers of the two formats, exposed for tests.
    static std::optional<Vector2> PngSize(std::string_view bytes);
    static std::optional<Vector2> SvgSize(std::string_view text);

private:
    std::filesystem::path root_;
    std::map<std::string, std::optional<Vector2>, std::less<>> cache_;
};

}  // namespace engine
