// The rasteriser of a build without a font engine (the browser build before
// FreeType is built for it): every outline or bitmap-strike font is refused
// with a message, and the bitmap formats with readers of their own still work.
#include "outline_raster.h"

namespace interchange {

std::unique_ptr<outline_face> open_outline_face(std::span<const std::uint8_t>, const std::string &,
                                                const std::string &in, const raster_options &)
{
    throw font_error(in + ": this build has no font engine; TrueType, OpenType, WOFF and PCF fonts cannot be read");
}

}  // namespace interchange
