// The rasteriser on FreeType: it reads every format FreeType reads (OpenType,
// TrueType, WOFF, WOFF2, PCF, OpenType bitmap) and draws monochrome, or
// antialiased cut at a threshold.
#include "outline_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>

namespace interchange {

namespace {

// FreeType gives distances in 64ths of a pixel. The result is the nearest whole pixel, halves
// going away from zero: 96 is 1.5 and gives 2, -96 gives -2.
std::int32_t whole_pixels(FT_Pos v) { return static_cast<std::int32_t>(std::lround(static_cast<double>(v) / 64.0)); }

// Holds one FreeType library and one face. The constructor opens the font, set_size scales it, and
// draw loads one character at a time into the face's single glyph slot. Each load overwrites that
// slot, so draw copies the pixels into a raster_glyph that owns them.
class freetype_face final : public outline_face {
public:
    // The bytes are copied into data_ because FreeType does not copy a font opened from memory.
    // The caller's span may end once the constructor returns.
    freetype_face(std::span<const std::uint8_t> bytes, const std::string &in, const raster_options &options)
        : in_(in), options_(options), data_(bytes.begin(), bytes.end())
    {
        if (FT_Init_FreeType(&library_))
            throw font_error(in + ": FreeType cannot start");
        // The destructor does not run when a constructor throws, so the library is released by
        // hand before the error leaves.
        if (const std::string problem = open_face(options.face_index); !problem.empty()) {
            FT_Done_FreeType(library_);
            throw font_error(in + ": " + problem);
        }
        // FreeType may leave either name null, and a std::string must not be built from a null
        // pointer.
        info_.family = face_->family_name ? face_->family_name : "";
        info_.style = face_->style_name ? face_->style_name : "";
        info_.scalable = FT_IS_SCALABLE(face_);
        info_.fixed_pitch = FT_IS_FIXED_WIDTH(face_);
        for (FT_Int i = 0; i < face_->num_fixed_sizes; ++i)
            info_.strikes.push_back(strike_pixels(i));
    }
    ~freetype_face() override
    {
        // The face belongs to the library and so goes first. data_ is a member, destroyed after
        // this body, so the font's bytes outlast both.
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    freetype_face(const freetype_face &) = delete;
    freetype_face &operator=(const freetype_face &) = delete;

    const face_info &info() const override { return info_; }

    void set_size(const std::optional<raster_size> &size) override
    {
        FT_Error err = 0;
        // An outline font can take any size, while a bitmap font can only select a strike that it
        // holds.
        if (info_.scalable) {
            if (!size)
                throw font_error(in_ + ": an outline font needs a size");
            if (size->pixels) {
                // The em `pixels` high; on pixels of another shape it is as
                // many of them wide as points at that resolution would make
                // it, so that a height gives the glyphs of the points it is.
                FT_Size_RequestRec request{};
                request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
                request.height = FT_Long{*size->pixels} * 64;
                // At 72 by 36 dots per inch, an em 20 pixels high asks for 1280 64ths down and
                // 2560 across, which is 40 pixels wide.
                request.width = FT_MulDiv(request.height, size->dpi_x, size->dpi_y);
                // The request's resolutions stay zero, which makes FreeType take width and height
                // as pixels instead of points.
                err = FT_Request_Size(face_, &request);
            } else {
                // The size is in 64ths of a point. A character width of 0 means the same as the
                // height, so the two resolutions alone set the shape.
                err = FT_Set_Char_Size(face_, 0, FT_F26Dot6{size->points} * 64, static_cast<FT_UInt>(size->dpi_x),
                                       static_cast<FT_UInt>(size->dpi_y));
            }
        } else {
            const auto &strikes = info_.strikes;
            std::optional<std::size_t> pick;
            // Without a size the choice is clear only when there is a single strike. With several,
            // pick stays empty and the error below lists them.
            if (!size && strikes.size() == 1)
                pick = 0;
            // The first strike whose rounded height equals the em is taken. There is no nearest
            // match: 15 does not select a strike of 16.
            for (std::size_t i = 0; size && i < strikes.size() && !pick; ++i)
                if (strikes[i] == size->em_pixels())
                    pick = i;
            if (!pick) {
                std::string text = in_ + ": a bitmap font with strikes of ";
                for (std::size_t i = 0; i < strikes.size(); ++i) {
                    if (i > 0)
                        text += ", ";
                    text += std::to_string(strikes[i]);
                }
                text += " pixels";
                if (size) {
                    text += ", none of ";
                    text += std::to_string(size->em_pixels());
                }
                throw font_error(text + "; give --height with one of them");
            }
            err = FT_Select_Size(face_, static_cast<FT_Int>(*pick));
        }
        if (err)
            throw font_error(in_ + ": FreeType cannot set this size (" + error_text(err) + ")");
    }

    std::optional<raster_glyph> draw(char32_t c) override
    {
        // Index 0 is the font's missing-glyph shape. Reporting none here keeps that box from being
        // taken for the character.
        const FT_UInt index = FT_Get_Char_Index(face_, c);
        if (index == 0)
            return std::nullopt;
        const bool mono = !options_.threshold;
        FT_Int32 flags = FT_LOAD_DEFAULT;
        // The target must agree with the render mode below: the mono target fits outlines to whole
        // pixels, the normal one suits grey levels. Light hinting has its own target in both
        // modes.
        switch (options_.hint) {
        case hinting::font: flags |= mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL; break;
        case hinting::none: flags |= FT_LOAD_NO_HINTING; break;
        case hinting::light: flags |= FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT; break;
        case hinting::full: flags |= FT_LOAD_FORCE_AUTOHINT | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL); break;
        }
        FT_Error err = FT_Load_Glyph(face_, index, flags);
        // A glyph from a strike arrives as a bitmap already. Outlines alone have to be rendered.
        if (!err && face_->glyph->format != FT_GLYPH_FORMAT_BITMAP)
            err = FT_Render_Glyph(face_->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL);
        if (err)
            throw font_error(in_ + ": FreeType cannot draw U+" + hex(c) + " (" + error_text(err) + ")");
        const FT_GlyphSlot slot = face_->glyph;
        raster_glyph g;
        // The advance is in 64ths and needs rounding, while the slot's bitmap_left and bitmap_top
        // are whole pixels already.
        g.advance = whole_pixels(slot->advance.x);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        copy_bits(slot->bitmap, g);
        return g;
    }

private:
    // Opens font `index` of the file into face_; else says why not.
    std::string open_face(std::size_t index)
    {
        const auto open = [&](FT_Long i, FT_Face *face) {
            return FT_New_Memory_Face(library_, data_.data(), static_cast<FT_Long>(data_.size()), i, face);
        };
        // FreeType reads the bits above the low 16 of a face index as a named instance of a
        // variable font. Without this limit, 65536 would ask for font 0 in another instance
        // instead of failing.
        const FT_Error err = index > 0xFFFF ? FT_Err_Invalid_Argument : open(static_cast<FT_Long>(index), &face_);
        if (!err)
            return {};
        // The number of fonts the file has, which font 0 tells.
        FT_Face first = nullptr;
        // Font 0 is opened just to read the count, then closed. Asking for index 2 in a file of
        // two reports "there is no font 3", since messages count from 1. An index within the count
        // falls through to the reasons below.
        if (index > 0 && !open(0, &first)) {
            const auto count = static_cast<std::size_t>(first->num_faces);
            FT_Done_Face(first);
            if (index >= count)
                return "there is no font " + std::to_string(index + 1) + "; the file holds " +
                       count_of(count, "font", "fonts");
        }
        face_ = nullptr;
        // A file that starts as a font FreeType reads and fails is damaged.
        static const char *const tags[] = {"\0\1\0\0", "OTTO", "true", "ttcf", "wOFF", "wOF2", "\1fcp"};
        // Exactly four bytes are compared, because a tag may contain zero bytes, at which a string
        // comparison would stop. The size test comes first so that a shorter file is not read past
        // its end.
        const bool known = data_.size() >= 4 && std::any_of(std::begin(tags), std::end(tags), [&](const char *tag) {
                               return std::equal(data_.begin(), data_.begin() + 4, tag);
                           });
        if (known)
            return "the font file is cut short or damaged (" + error_text(err) + ")";
        if (err == FT_Err_Unknown_File_Format)
            return "a file of no font format that FreeType reads";
        return "FreeType cannot read this font (" + error_text(err) + ")";
    }

    static std::string error_text(FT_Error err)
    {
        // FreeType returns null here when it was built without error strings, or for a code it
        // does not know. The number is then shown.
        const char *text = FT_Error_String(err);
        return text ? std::string(text) : std::string("error ") + std::to_string(err);
    }

    static std::string hex(char32_t c)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string s;
        // Four digits up to U+FFFF and six above: 0x41 gives 0041, and 0x1F600 starts at shift 20
        // and gives 01F600.
        for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
            s += digits[(c >> shift) & 15];
        return s;
    }

    int strike_pixels(FT_Int i) const
    {
        const FT_Bitmap_Size &s = face_->available_sizes[i];
        // y_ppem is in 64ths of a pixel, so 1024 is a strike of 16. When it is zero the strike's
        // height, in whole pixels, stands in.
        return s.y_ppem ? whole_pixels(s.y_ppem) : s.height;
    }

    // The engine's bitmap as the model's rows; grey levels (antialiased
    // rendering, grey strikes) are cut at the threshold, half by default.
    void copy_bits(const FT_Bitmap &bitmap, raster_glyph &g) const
    {
        g.width = bitmap.width;
        g.height = bitmap.rows;
        const std::size_t row_bytes = (std::size_t{g.width} + 7) / 8;
        g.bits.assign(row_bytes * g.height, 0);
        // A blank glyph such as a space has no rows to copy. It keeps the advance that draw has
        // already set.
        if (g.width == 0 || g.height == 0)
            return;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (std::uint32_t y = 0; y < g.height; ++y) {
                // FreeType's rows may be padded beyond row_bytes, so each is found through the
                // pitch and copied by itself.
                const unsigned char *row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                std::copy_n(row, row_bytes, g.bits.begin() + static_cast<std::ptrdiff_t>(y * row_bytes));
                // Clears the unused bits at the end of the row. At width 10 the remainder is 2,
                // and 0xFF00 >> 2 has the low byte 0xC0, which keeps the two leftmost bits.
                if (g.width % 8)
                    g.bits[y * row_bytes + row_bytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> (g.width % 8));
            }
            return;
        }
        FT_Bitmap grey;
        FT_Bitmap_Init(&grey);
        // Turns any other pixel mode into one byte per pixel, with rows aligned to 1 byte. The
        // converted copy belongs to grey and is freed on both ways out.
        if (FT_Bitmap_Convert(library_, &bitmap, &grey, 1)) {
            FT_Bitmap_Done(library_, &grey);
            throw font_error(in_ + ": FreeType cannot convert a glyph's bitmap");
        }
        // FT_Bitmap_Convert gives levels 0 to num_grays - 1.
        const int levels = std::max<int>(grey.num_grays - 1, 1);
        const int cut = options_.threshold.value_or(128);
        for (std::uint32_t y = 0; y < g.height; ++y)
            for (std::uint32_t x = 0; x < g.width; ++x) {
                const int level = grey.buffer[static_cast<std::ptrdiff_t>(y) * grey.pitch + x];
                // Compares level / levels with cut / 255 by cross-multiplying, which avoids
                // rounding. With four levels and a cut of 128, level 2 gives 510 against 384 and
                // is ink, while level 1 gives 255 and is not. The test for level > 0 keeps blank
                // pixels blank at a cut of 0.
                if (level * 255 >= cut * levels && level > 0)
                    g.bits[y * row_bytes + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        FT_Bitmap_Done(library_, &grey);
    }

    std::string in_;
    raster_options options_;
    std::vector<std::uint8_t> data_;  // FreeType reads the font from here while the face lives
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    face_info info_;
};

}  // namespace

// The path goes unused, since FreeType works from the bytes in memory.
std::unique_ptr<outline_face> open_outline_face(std::span<const std::uint8_t> bytes, const std::string &,
                                                const std::string &in, const raster_options &options)
{
    return std::make_unique<freetype_face>(bytes, in, options);
}

}  // namespace interchange
