/*
 * Builds an OTB file in steps: sfnt_layout turns the model into the font that the table functions
 * read, strike_problem refuses what a strike cannot hold, and sfnt_file joins the finished tables.
 */
#include "otb_format.h"

#include "sfnt.h"

namespace interchange {

std::vector<std::uint8_t> write_otb(const bitmap_font &font, const std::string &in, notes &out_notes,
                                    const sfnt_options &options)
{
    const sfnt_font f = sfnt_layout(font, options, in, out_notes);
    if (const std::string problem = strike_problem(f); !problem.empty())
        throw font_error(in + ": " + problem);
    std::map<std::string, sfnt_table> tables{
        {"head", head_table(f, false)}, {"hhea", hhea_table(f)}, {"hmtx", hmtx_table(f)},
        {"OS/2", os2_table(f)},         {"name", name_table(f)}, {"post", post_table(f)},
        {"cmap", cmap_table(f)},
    };
    // Version 0.5 of maxp: the glyph count alone, as fonts without outlines have it.
    tables["maxp"].u32(0x00005000);
    tables["maxp"].u16(f.glyph_count());
    // Indexing creates both tables here, and the two references stay valid together, as inserting
    // into a std::map moves no element.
    bitmap_strike(f, tables["EBLC"], tables["EBDT"]);
    return sfnt_file(tables);
}

}  // namespace interchange
