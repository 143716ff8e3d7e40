// The rasteriser on Windows' GDI: the font file is added for this process
// alone (AddFontResourceExW, FR_PRIVATE), picked by the family, weight and
// slant its own tables give, and each character drawn by GetGlyphOutlineW as
// a monochrome bitmap (GGO_BITMAP) or 65 grey levels cut at the threshold
// (GGO_GRAY8_BITMAP). GDI reads TrueType and OpenType files.
#include "outline_raster.h"

#include "byte_io.h"
#include "file_system.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace interchange {

namespace {

// The bytes of table `tag` of an sfnt; empty when it has none or it lies
// outside the file.
std::span<const std::uint8_t> table_of(std::span<const std::uint8_t> font, const char *tag)
{
    // The header takes 12 bytes and each table record 16, so anything shorter cannot hold a
    // directory.
    if (font.size() < 12)
        return {};
    const std::size_t tables = gem::be16(font, 4);
    // The count comes from the file, so the loop also stops at the last record that lies wholly
    // within the data.
    for (std::size_t i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
        const std::size_t at = 12 + 16 * i;
        if (!std::equal(tag, tag + 4, font.begin() + static_cast<std::ptrdiff_t>(at)))
            continue;
        // Both values are 32 bits wide in the file. Adding them as 64-bit numbers keeps a large
        // offset from wrapping round and passing the test below.
        const std::uint64_t offset = gem::be32(font, at + 8), length = gem::be32(font, at + 12);
        if (offset + length > font.size())
            return {};
        // The result is a view into the caller's bytes, not a copy, and is valid only as long as
        // they are.
        return font.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
    return {};
}

// Name `id` of the name table in Windows' Unicode encoding, US English
// preferred; the family (1) is what GDI finds the font by.
std::wstring name_of(std::span<const std::uint8_t> font, unsigned id)
{
    const auto name = table_of(font, "name");
    if (name.size() < 6)
        return {};
    // Name records of 12 bytes follow the 6-byte header. The strings lie in an area of their own,
    // whose start is counted from the start of the table.
    const std::size_t count = gem::be16(name, 2), strings = gem::be16(name, 4);
    std::wstring found;
    for (std::size_t i = 0; i < count && 6 + 12 * (i + 1) <= name.size(); ++i) {
        const std::size_t at = 6 + 12 * i;
        if (gem::be16(name, at) != 3 || gem::be16(name, at + 2) != 1 || gem::be16(name, at + 6) != id)
            continue;
        const std::size_t length = gem::be16(name, at + 8), offset = strings + gem::be16(name, at + 10);
        // A record that points outside the table is skipped, so that a later one can still supply
        // the name.
        if (offset + length > name.size())
            continue;
        std::wstring text;
        // The text is big-endian 16-bit units, read one by one. An odd last byte is ignored.
        for (std::size_t k = 0; k + 1 < length; k += 2)
            text += static_cast<wchar_t>(gem::be16(name, offset + k));
        // The first match is kept as a fallback, and a US English one (0x409) replaces it whenever
        // it comes. Names in other languages do not displace one already found.
        if (found.empty() || gem::be16(name, at + 4) == 0x409)
            found = text;
    }
    return found;
}

std::string narrow(const std::wstring &w)
{
    // The first call only measures and the second writes. The length is passed explicitly, so no
    // terminating zero is counted or stored.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(std::max(n, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Draws through a device context that holds the current font. The constructor registers the file
// and reads its family, weight and slant, set_size makes a matching GDI font and selects it, and
// draw asks the context for outlines. set_size must therefore come before draw, or the context's
// default font would be drawn.
class gdi_face final : public outline_face {
public:
    gdi_face(std::span<const std::uint8_t> bytes, const std::string &path, const std::string &in,
             const raster_options &options)
        : in_(in), options_(options), path_(gem::path_from_utf8(path).wstring())
    {
        // Formats and options that cannot be served are refused first, before anything is
        // registered with Windows.
        if (bytes.size() >= 4 && (std::equal(bytes.begin(), bytes.begin() + 4, "wOFF") ||
                                  std::equal(bytes.begin(), bytes.begin() + 4, "wOF2")))
            throw font_error(in + ": Windows reads no WOFF font; use the TrueType or OpenType file");
        if (bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 'f' && bytes[2] == 'c' && bytes[3] == 'p')
            throw font_error(in + ": Windows reads no PCF font; convert it to BDF (pcf2bdf) first");
        if (options.hint != hinting::font)
            throw font_error(in + ": Windows draws with the font's own hinting; --hinting is not available here");
        family_ = name_of(bytes, 1);
        // CreateFontW finds a font by family name, so a file without one is refused before it is
        // added. A result of 0 means that Windows added no font from the file.
        if (family_.empty() || AddFontResourceExW(path_.c_str(), FR_PRIVATE, nullptr) == 0)
            throw font_error(in + ": Windows cannot read this font");
        added_ = true;
        const auto os2 = table_of(bytes, "OS/2");
        // The weight is the 16-bit value at offset 4 of the OS/2 table, and the lowest bit at
        // offset 62 marks italic. Each is read only if the table reaches that far; otherwise the
        // font counts as normal and upright.
        weight_ = os2.size() >= 6 ? static_cast<LONG>(gem::be16(os2, 4)) : FW_NORMAL;
        italic_ = os2.size() >= 64 && (gem::be16(os2, 62) & 1);
        info_.family = narrow(family_);
        info_.style = narrow(name_of(bytes, 2));
        dc_ = CreateCompatibleDC(nullptr);
        if (!dc_)
            throw font_error(in + ": Windows cannot draw (no device context)");
    }
    ~gdi_face() override
    {
        if (dc_) {
            // A GDI font should not be deleted while a context has it selected, so a stock font
            // takes its place first. The file is unregistered last, after the font made from it is
            // gone.
            SelectObject(dc_, GetStockObject(SYSTEM_FONT));
            DeleteDC(dc_);
        }
        if (font_)
            DeleteObject(font_);
        if (added_)
            RemoveFontResourceExW(path_.c_str(), FR_PRIVATE, nullptr);
    }
    gdi_face(const gdi_face &) = delete;
    gdi_face &operator=(const gdi_face &) = delete;

    const face_info &info() const override { return info_; }

    void set_size(const std::optional<raster_size> &size) override
    {
        if (!size)
            throw font_error(in_ + ": an outline font needs a size");
        // The em in pixels down; pixels across differ by the resolutions'
        // ratio, which the glyphs' transform applies.
        const double em_y = size->pixels ? *size->pixels : size->points * size->dpi_y / 72.0;
        // A size in pixels is drawn with no horizontal stretch. For points, 90 across by 180 down
        // gives 0.5, so glyphs come out half as wide.
        x_scale_ = size->pixels ? 1.0 : static_cast<double>(size->dpi_x) / size->dpi_y;
        // A negative height asks for the em, where a positive one would mean the whole cell with
        // its internal leading. Weight and slant choose among the styles that share the family
        // name.
        HFONT font = CreateFontW(-static_cast<int>(std::lround(em_y)), 0, 0, 0, weight_, italic_, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS,
                                 options_.threshold ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY, DEFAULT_PITCH,
                                 family_.c_str());
        if (!font)
            throw font_error(in_ + ": Windows cannot make the font at this size");
        // The new font is selected before the old one is deleted, so the context does not hold a
        // deleted font. If creation failed above, the old font is still in use.
        SelectObject(dc_, font);
        if (font_)
            DeleteObject(font_);
        font_ = font;
        // The metrics describe the selected font, so info() reports the real pitch only after a
        // size has been set.
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        // The bit is named for fixed pitch and set for variable pitch.
        info_.fixed_pitch = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
    }

    std::optional<raster_glyph> draw(char32_t c) override
    {
        // GetGlyphIndicesW works on single 16-bit units. A character beyond them would need a
        // surrogate pair and is reported as having no glyph.
        if (c > 0xFFFF)
            return std::nullopt;
        const wchar_t ch = static_cast<wchar_t>(c);
        WORD index = 0;
        // The flag makes GDI mark a character that the font lacks with 0xFFFF, which would
        // otherwise come back as the font's default glyph.
        if (GetGlyphIndicesW(dc_, &ch, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR || index == 0xFFFF)
            return std::nullopt;
        const bool mono = !options_.threshold;
        const UINT format = mono ? GGO_BITMAP : GGO_GRAY8_BITMAP;
        MAT2 m{};
        m.eM11 = fixed(x_scale_);
        m.eM22 = fixed(1.0);
        GLYPHMETRICS gm{};
        // With no buffer the call returns the number of bytes needed and fills in the metrics. A
        // second call with the same matrix fetches the pixels.
        const DWORD size = GetGlyphOutlineW(dc_, ch, format, &gm, 0, nullptr, &m);
        if (size == GDI_ERROR)
            throw font_error(in_ + ": Windows cannot draw character " + std::to_string(static_cast<unsigned>(c)));
        raster_glyph g;
        g.advance = gm.gmCellIncX;
        g.left = gm.gmptGlyphOrigin.x;
        g.top = gm.gmptGlyphOrigin.y;
        if (size == 0)  // a blank glyph: GDI reports a box of one pixel that holds nothing
            return g;
        std::vector<std::uint8_t> buffer(size);
        if (GetGlyphOutlineW(dc_, ch, format, &gm, size, buffer.data(), &m) == GDI_ERROR)
            throw font_error(in_ + ": Windows cannot draw character " + std::to_string(static_cast<unsigned>(c)));
        g.width = gm.gmBlackBoxX;
        g.height = gm.gmBlackBoxY;
        const std::size_t row_bytes = (std::size_t{g.width} + 7) / 8;
        // Rows are whole 32-bit words in both formats.
        const std::size_t pitch = mono ? (row_bytes + 3) / 4 * 4 : (std::size_t{g.width} + 3) / 4 * 4;
        // Confirms that the box and the padded rows fit the buffer, so the loops below cannot read
        // past its end.
        if (pitch * g.height > buffer.size())
            throw font_error(in_ + ": Windows gave a glyph bitmap too small for its box");
        g.bits.assign(row_bytes * g.height, 0);
        const int cut = options_.threshold.value_or(128);
        for (std::uint32_t y = 0; y < g.height; ++y) {
            const std::uint8_t *row = buffer.data() + pitch * y;
            for (std::uint32_t x = 0; x < g.width; ++x) {
                // Grey levels run from 0 to 64, so the cut is scaled by 64 / 255 without dividing.
                // At 128 the limit is 8192: level 33 gives 8415 and is ink, 32 gives 8160 and is
                // not. A level of 0 stays blank even at a cut of 0.
                const bool on = mono ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x] > 0 && row[x] * 255 >= cut * 64;
                if (on)
                    g.bits[y * row_bytes + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
        return g;
    }

private:
    static FIXED fixed(double v)
    {
        // FIXED holds a signed whole part and an unsigned fraction in 65536ths. 1.5 becomes 98304,
        // split into 1 and 32768, and -0.5 becomes -1 and 32768.
        const long whole = std::lround(v * 65536.0);
        FIXED f;
        f.value = static_cast<short>(whole >> 16);
        f.fract = static_cast<WORD>(whole & 0xFFFF);
        return f;
    }

    std::string in_;
    raster_options options_;
    std::wstring path_, family_;
    LONG weight_ = FW_NORMAL;
    DWORD italic_ = FALSE;
    bool added_ = false;
    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    double x_scale_ = 1.0;
    face_info info_;
};

}  // namespace

// GDI loads the font from its path, so the file must stay in place. The bytes are read only during
// construction, for the format check and the name and style tables, and are not kept.
std::unique_ptr<outline_face> open_outline_face(std::span<const std::uint8_t> bytes, const std::string &path,
                                                const std::string &in, const raster_options &options)
{
    return std::make_unique<gdi_face>(bytes, path, in, options);
}

}  // namespace interchange
