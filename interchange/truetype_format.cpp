#include "truetype_format.h"

#include "pixel_outline.h"
#include "sfnt.h"

#include <algorithm>
#include <cstdlib>

namespace interchange {

namespace {

// Point flags of a simple glyph.
constexpr std::uint8_t ON_CURVE = 0x01, X_SHORT = 0x02, Y_SHORT = 0x04;
constexpr std::uint8_t X_SAME_OR_POSITIVE = 0x10, Y_SAME_OR_POSITIVE = 0x20;
constexpr std::size_t MAX_POINTS = 0xFFFF;  // of a glyph, counted in 16 bits

struct glyph_outline {
    std::vector<std::uint8_t> bytes;  // the glyf entry, empty for no ink
    std::size_t points = 0, contours = 0;
};

// One coordinate as a delta from the previous point: nothing when equal,
// a byte and a sign bit when short, else a signed 16-bit number.
void put_delta(std::int32_t d, std::uint8_t short_flag, std::uint8_t same_flag, std::uint8_t &flag, sfnt_table &out)
{
    if (d == 0) {
        flag |= same_flag;
    } else if (d >= -255 && d <= 255) {
        flag |= short_flag;
        if (d > 0)
            flag |= same_flag;
        out.u8(static_cast<std::uint32_t>(std::abs(d)));
    } else {
        out.s16(d);
    }
}

// A simple glyph of on-curve points only, in font units.
glyph_outline glyf_entry(const glyph &g, const ink_box &box, std::int32_t units, const std::string &in)
{
    const auto traced = trace_pixels(g, MAX_POINTS);
    if (!traced)
        throw font_error(in + ": character " + std::to_string(g.code) +
                         " has an outline of more points than TrueType holds (65,535)");
    const std::vector<contour> &contours = *traced;
    glyph_outline o;
    if (contours.empty())
        return o;
    o.contours = contours.size();
    for (const contour &c : contours)
        o.points += c.size();
    sfnt_table t, flags, xs, ys;
    t.s16(static_cast<std::int32_t>(o.contours));
    t.s16(box.x * units);
    t.s16(box.y * units);
    t.s16((box.x + static_cast<std::int32_t>(box.width)) * units);
    t.s16((box.y + static_cast<std::int32_t>(box.height)) * units);
    std::size_t end = 0;
    for (const contour &c : contours) {
        end += c.size();
        t.u16(static_cast<std::uint32_t>(end - 1));
    }
    t.u16(0);  // no instructions
    outline_point last;
    for (const contour &c : contours)
        for (const outline_point &p : c) {
            std::uint8_t flag = ON_CURVE;
            put_delta((p.x - last.x) * units, X_SHORT, X_SAME_OR_POSITIVE, flag, xs);
            put_delta((p.y - last.y) * units, Y_SHORT, Y_SAME_OR_POSITIVE, flag, ys);
            flags.u8(flag);
            last = p;
        }
    t.append(flags.bytes);
    t.append(xs.bytes);
    t.append(ys.bytes);
    o.bytes = std::move(t.bytes);
    return o;
}

}  // namespace

std::vector<std::uint8_t> write_ttf(const bitmap_font &font, const std::string &in, notes &out_notes,
                                    const sfnt_options &options)
{
    const sfnt_font f = sfnt_layout(font, options, in, out_notes);
    std::map<std::string, sfnt_table> tables;

    sfnt_table &glyf = tables["glyf"];
    std::vector<std::size_t> offsets{0};
    std::size_t max_points = 0, max_contours = 0;
    for (std::uint16_t id = 0; id < f.glyph_count(); ++id) {
        if (id > 0) {
            const glyph_outline o = glyf_entry(*f.glyphs[id - 1u], f.ink[id], f.units_per_pixel, in);
            glyf.append(o.bytes);
            glyf.pad_to(4);
            max_points = std::max(max_points, o.points);
            max_contours = std::max(max_contours, o.contours);
        }
        offsets.push_back(glyf.bytes.size());
    }
    // The short loca holds offsets / 2 in 16 bits.
    const bool loca_long = glyf.bytes.size() > 2 * 0xFFFF;
    for (std::size_t offset : offsets) {
        if (loca_long)
            tables["loca"].u32(static_cast<std::uint32_t>(offset));
        else
            tables["loca"].u16(static_cast<std::uint32_t>(offset / 2));
    }

    sfnt_table &maxp = tables["maxp"];
    maxp.u32(0x00010000);
    maxp.u16(f.glyph_count());
    maxp.u16(static_cast<std::uint32_t>(max_points));
    maxp.u16(static_cast<std::uint32_t>(max_contours));
    maxp.u16(0);  // composite points and contours: no composite glyphs
    maxp.u16(0);
    maxp.u16(1);  // zones: no twilight zone
    for (int i = 0; i < 8; ++i)
        maxp.u16(0);  // no instructions, so no storage, functions or stack

    tables["head"] = head_table(f, loca_long);
    tables["hhea"] = hhea_table(f);
    tables["hmtx"] = hmtx_table(f);
    tables["OS/2"] = os2_table(f);
    tables["name"] = name_table(f);
    tables["post"] = post_table(f);
    tables["cmap"] = cmap_table(f);
    if (const std::string problem = strike_problem(f); problem.empty())
        bitmap_strike(f, tables["EBLC"], tables["EBDT"]);
    else
        out_notes.push_back("no embedded bitmap: " + problem);
    return sfnt_file(tables);
}

}  // namespace interchange
