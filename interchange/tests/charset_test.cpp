// The charset tables: the Atari ST table at positions whose characters are
// well known, the generated tables against iconv, and every table's way
// from codes to characters and back.
#include "charset.h"

#if __has_include(<iconv.h>) && !defined(_WIN32)
#include "tools/iconv_table.h"
#define HAVE_ICONV 1
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace interchange;

namespace {

TEST(Charset, AtariStPositions)
{
    const charset *st = find_charset("atarist");
    ASSERT_NE(st, nullptr);
    const struct {
        std::int32_t code;
        char32_t c;
    } cases[] = {
        {0x41, U'A'},     {0x7F, U'\u2302'}, {0x80, U'Ç'},      {0x81, U'ü'},      {0x84, U'ä'},
        {0x8E, U'Ä'},     {0x94, U'ö'},      {0x99, U'Ö'},      {0x9A, U'Ü'},      {0x9E, U'ß'},
        {0x9F, U'ƒ'},     {0xB0, U'ã'},      {0xBF, U'\u2122'}, {0xC2, U'\u05D0'}, {0xDD, U'§'},
        {0xE1, U'β'},     {0xE6, U'µ'},      {0xFE, U'³'},      {0xFF, U'¯'},      {0x01, U'\u21E7'},
        {0x08, U'\u2713'}, {0x10, U'\U0001FBF0'}, {0x1A, U'ə'},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(st->unicode_of(c.code), c.c) << std::hex << c.code;
        EXPECT_EQ(st->code_of(c.c), c.code) << std::hex << c.code;
    }
}

TEST(Charset, NamesAndRegistries)
{
    for (std::string_view name : charset_names())
        EXPECT_TRUE(is_charset_name(name)) << name;
    EXPECT_EQ(charset_names().size(), 31u);  // atarist, 15 ISO 8859 parts, 14 more, none
    EXPECT_EQ(find_charset("none"), nullptr);
    EXPECT_TRUE(is_charset_name("NONE"));
    EXPECT_FALSE(is_charset_name("iso8859-12"));
    EXPECT_FALSE(is_charset_name("utf-8"));
    EXPECT_EQ(find_charset("KOI8-R"), find_charset("koi8-r"));

    const struct {
        const char *registry, *encoding, *name;
    } registries[] = {
        {"ISO8859", "1", "iso8859-1"},   {"iso8859", "15", "iso8859-15"}, {"KOI8", "R", "koi8-r"},
        {"IBM", "CP437", "cp437"},       {"IBM", "850", "cp850"},         {"MICROSOFT", "CP1251", "cp1251"},
        {"CP", "1252", "cp1252"},        {"ATARI", "ST", "atarist"},      {"ISO10646", "1", nullptr},
        {"ISO8859", "12", nullptr},      {"FontSpecific", "0", nullptr},
    };
    for (const auto &r : registries) {
        const charset *set = find_charset_of_registry(r.registry, r.encoding);
        EXPECT_EQ(set, r.name ? find_charset(r.name) : nullptr) << r.registry << "-" << r.encoding;
    }
}

// Windows fonts name their charset by GDI's byte: each byte gives its
// Windows code page, and a charset shares a byte only when all its
// characters stand on the same codes there, so that Windows shows them.
TEST(Charset, GdiBytes)
{
    const struct {
        std::uint8_t gdi;
        const char *code_page;
    } pages[] = {
        {0, "cp1252"},   {238, "cp1250"}, {204, "cp1251"}, {161, "cp1253"}, {162, "cp1254"}, {177, "cp1255"},
        {178, "cp1256"}, {186, "cp1257"}, {222, "cp874"},  {255, nullptr},  {128, nullptr},  {2, nullptr},
    };
    for (const auto &p : pages)
        EXPECT_EQ(find_charset_of_gdi(p.gdi), p.code_page ? find_charset(p.code_page) : nullptr) << int{p.gdi};
    EXPECT_EQ(find_charset("CP1251")->gdi, 204);  // any case: one table for every use of a name
    EXPECT_EQ(find_charset("Iso8859-1")->gdi, 0);
    EXPECT_EQ(find_charset("atarist")->gdi, OEM_CHARSET);
    EXPECT_EQ(find_charset("iso8859-5")->gdi, OEM_CHARSET);  // Cyrillic, but not on cp1251's codes
    for (std::string_view name : charset_names()) {
        const charset *set = find_charset(name);
        if (!set || set->gdi == OEM_CHARSET)
            continue;
        const charset *page = find_charset_of_gdi(set->gdi);
        ASSERT_NE(page, nullptr) << name;
        for (std::size_t code = 0; code < 256; ++code) {
            if (set->chars[code]) {
                EXPECT_EQ(set->chars[code], page->chars[code]) << name << " code " << code << " in " << page->name;
            }
        }
    }
    EXPECT_EQ(gdi_charset_name(204), "RUSSIAN");
    EXPECT_EQ(gdi_charset_name(3), "3");
}

// A code without a character goes to the Private Use Area and comes back
// from there; a code above 0x8FF goes to the supplementary area.
TEST(Charset, PrivateUseArea)
{
    const charset *st = find_charset("atarist");
    const charset *latin1 = find_charset("iso8859-1");
    const struct {
        const charset *set;
        std::int32_t code;
        char32_t c;
    } cases[] = {
        {st, 0x00, 0xF000},       {st, 0x0E, 0xF00E},      {st, 0x1F, 0xF01F},
        {latin1, 0x85, 0xF085},   {latin1, 0x100, 0xF100}, {latin1, 0x8FF, 0xF8FF},
        {latin1, 0x900, 0xF0900}, {st, 65279, 0xF0000 + 65279},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.set->unicode_of(c.code), c.c) << c.code;
        EXPECT_EQ(c.set->code_of(c.c), c.code) << c.code;
    }
    // A PUA place of a code that has a character is no code's: U+F041 is not
    // 'A' in Latin-1, and U+F0041 lies below the supplementary range used.
    EXPECT_EQ(latin1->code_of(0xF041), std::nullopt);
    // A code whose character lies beyond 16 bits has its place as well.
    EXPECT_EQ(st->code_of(0xF005), 0x05);
    EXPECT_EQ(latin1->code_of(0xF0041), std::nullopt);
    EXPECT_EQ(latin1->code_of(U'Ā'), std::nullopt);
}

// Every charset on a full 256-glyph font: characters on, placed back by
// them, every glyph lands on its own code again.
TEST(Charset, EveryTableRoundTrips)
{
    for (std::string_view name : charset_names()) {
        const charset *set = find_charset(name);
        if (!set)
            continue;
        bitmap_font font;
        for (std::int32_t code = 0; code < 256; ++code) {
            glyph g;
            g.code = code;
            g.advance = code + 1;
            font.glyphs.push_back(g);
        }
        apply_charset(font, *set);
        std::set<char32_t> distinct;
        for (const glyph &g : font.glyphs)
            distinct.insert(g.unicode.value_or(0));
        EXPECT_EQ(distinct.size(), 256u) << name;
        std::reverse(font.glyphs.begin(), font.glyphs.end());
        for (glyph &g : font.glyphs)
            g.code = 1000;
        notes n;
        place_by_charset(font, *set, n);
        EXPECT_TRUE(n.empty()) << name;
        ASSERT_EQ(font.glyphs.size(), 256u) << name;
        for (std::int32_t code = 0; code < 256; ++code)
            EXPECT_EQ(font.glyphs[static_cast<std::size_t>(code)].advance, code + 1) << name << " " << code;
    }
}

TEST(Charset, PlacingCountsWhatItLeavesOut)
{
    bitmap_font font;
    const std::pair<std::int32_t, std::optional<char32_t>> glyphs[] = {
        {1, U'ä'}, {2, U'Ľ'}, {3, std::nullopt}, {4, U'ä'}, {5, U'A'}};
    for (const auto &[code, c] : glyphs) {
        glyph g;
        g.code = code;
        g.unicode = c;
        font.glyphs.push_back(g);
    }
    notes n;
    place_by_charset(font, *find_charset("atarist"), n);
    ASSERT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(font.glyphs[0].code, 0x41);
    EXPECT_EQ(font.glyphs[1].code, 0x84);
    EXPECT_EQ(n, (notes{"1 character that atarist lacks left out", "1 glyph without a character left out",
                        "1 glyph for a character placed before left out"}));
}

#ifdef HAVE_ICONV
// The kept tables are what the C library's iconv says today.
TEST(Charset, GeneratedTablesMatchIconv)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build's C library (musl) has not the GNU iconv the tables are made from";
#endif
    for (const auto &c : tools::iconv_charsets) {
        const auto table = tools::iconv_table(c.iconv_name);
        ASSERT_TRUE(table) << c.iconv_name;
        const charset *set = find_charset(c.name);
        ASSERT_NE(set, nullptr) << c.name;
        for (std::size_t code = 0; code < 256; ++code)
            EXPECT_EQ(set->chars[code], (*table)[code]) << c.name << " code " << code;
        EXPECT_EQ(find_charset_of_registry(c.registry, c.encoding), set) << c.name;
    }
}
#endif

}  // namespace
