#include "charset_table.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace gem {

namespace {

// The Atari ST character set. No C library carries it, so it is written out
// here from the published table of the machine's character set. Codes 0x00,
// 0x0E and 0x0F (the Atari logo) and 0x1C to 0x1F (a portrait) have no
// Unicode character.
constexpr std::array<char32_t, 256> atari_st{{
    // 0x00: arrows, window gadgets, check mark, clock, bell, note, form
    // feed, carriage return, the logo, segmented digits, schwa, escape.
    0x0000, 0x21E7, 0x21E9, 0x21E8, 0x21E6, 0x1FBBD, 0x1FBBE, 0x1FBBF,
    0x2713, 0x1F552, 0x1F514, 0x266A, 0x240C, 0x240D, 0x0000, 0x0000,
    0x1FBF0, 0x1FBF1, 0x1FBF2, 0x1FBF3, 0x1FBF4, 0x1FBF5, 0x1FBF6, 0x1FBF7,
    0x1FBF8, 0x1FBF9, 0x0259, 0x241B, 0x0000, 0x0000, 0x0000, 0x0000,
    // 0x20 to 0x7E: ASCII; 0x7F: house.
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 0x80: accented Latin letters, currency signs, sharp s, f with hook.
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x00DF, 0x0192,
    // 0xA0: more Latin letters, ordinals, fractions, quotation marks.
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x00E3, 0x00F5, 0x00D8, 0x00F8, 0x0153, 0x0152, 0x00C0, 0x00C3,
    0x00D5, 0x00A8, 0x00B4, 0x2020, 0x00B6, 0x00A9, 0x00AE, 0x2122,
    // 0xC0: ij ligatures, Hebrew letters, section, logical and, infinity.
    0x0133, 0x0132, 0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5,
    0x05D6, 0x05D7, 0x05D8, 0x05D9, 0x05DB, 0x05DC, 0x05DE, 0x05E0,
    0x05E1, 0x05E2, 0x05E4, 0x05E6, 0x05E7, 0x05E8, 0x05E9, 0x05EA,
    0x05DF, 0x05DA, 0x05DD, 0x05E3, 0x05E5, 0x00A7, 0x2227, 0x221E,
    // 0xE0: Greek letters and mathematical signs.
    0x03B1, 0x03B2, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x222E, 0x03C6, 0x2208, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x00B3, 0x00AF,
}};

// A charset and the X font registry and encoding that name it.
struct known_charset {
    charset set;
    std::string_view registry, encoding;
};

const std::vector<known_charset> &known_charsets()
{
    static const std::vector<known_charset> all{
        {{"atarist", atari_st, OEM_CHARSET}, "ATARI", "ST"},
#include "charset_tables.inc"
    };
    return all;
}

std::string lower(std::string_view s)
{
    std::string l(s);
    std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
    return l;
}

// One spelling of an X registry and encoding: code pages go by several
// registries (IBM-CP437, MICROSOFT-CP1252, CP-1251, IBM-850).
std::string registry_key(std::string_view registry, std::string_view encoding)
{
    const std::string r = lower(registry), e = lower(encoding);
    if (r == "ibm" || r == "microsoft" || r == "cp" || r == "windows")
        return "cp" + (e.rfind("cp", 0) == 0 ? e.substr(2) : e);
    return r + "-" + e;
}

}  // namespace

char32_t private_use_char(std::int32_t code)
{
    return code <= 0x8FF ? 0xF000 + static_cast<char32_t>(code) : 0xF0000 + static_cast<char32_t>(code);
}

std::optional<std::int32_t> private_use_code(char32_t c)
{
    if (c >= 0xF000 && c <= 0xF8FF)
        return static_cast<std::int32_t>(c - 0xF000);
    if (c >= 0xF0000 + 0x900 && c <= 0xFFFFD)
        return static_cast<std::int32_t>(c - 0xF0000);
    return std::nullopt;
}

char32_t charset::unicode_of(std::int32_t code) const
{
    if (code >= 0 && code < 256 && chars[static_cast<std::size_t>(code)])
        return chars[static_cast<std::size_t>(code)];
    return private_use_char(code);
}

std::optional<std::int32_t> charset::code_of(char32_t c) const
{
    if (c != 0)
        for (std::size_t code = 0; code < chars.size(); ++code)
            if (chars[code] == c)
                return static_cast<std::int32_t>(code);
    // A Private Use Area place stands for a code without a character, and
    // for one whose character lies beyond 16 bits where a format (X fonts)
    // holds no more.
    const auto code = private_use_code(c);
    if (code && (unicode_of(*code) == c || unicode_of(*code) > 0xFFFF))
        return code;
    return std::nullopt;
}

const charset *find_charset(std::string_view name)
{
    const std::string wanted = lower(name);
    for (const known_charset &k : known_charsets())
        if (k.set.name == wanted)
            return &k.set;
    return nullptr;
}

bool is_charset_name(std::string_view name) { return lower(name) == "none" || find_charset(name); }

const std::vector<std::string_view> &charset_names()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const known_charset &k : known_charsets())
            n.push_back(k.set.name);
        n.push_back("none");
        return n;
    }();
    return names;
}

const charset *find_charset_of_gdi(std::uint8_t gdi)
{
    const charset *best = nullptr;
    std::size_t most = 0;
    for (const known_charset &k : known_charsets()) {
        if (k.set.gdi != gdi || gdi == OEM_CHARSET)
            continue;
        const auto count = static_cast<std::size_t>(std::count_if(k.set.chars.begin(), k.set.chars.end(),
                                                                  [](char32_t c) { return c != 0; }));
        if (count > most) {
            best = &k.set;
            most = count;
        }
    }
    return best;
}

std::string gdi_charset_name(std::uint8_t gdi)
{
    static const std::pair<std::uint8_t, const char *> names[] = {
        {0, "ANSI"},        {1, "DEFAULT"},  {2, "SYMBOL"},    {77, "MAC"},     {128, "SHIFTJIS"},
        {129, "HANGUL"},    {130, "JOHAB"},  {134, "GB2312"},  {136, "CHINESEBIG5"}, {161, "GREEK"},
        {162, "TURKISH"},   {163, "VIETNAMESE"}, {177, "HEBREW"}, {178, "ARABIC"}, {186, "BALTIC"},
        {204, "RUSSIAN"},   {222, "THAI"},   {238, "EASTEUROPE"}, {255, "OEM"},
    };
    for (const auto &[byte, name] : names)
        if (byte == gdi)
            return name;
    return std::to_string(gdi);
}

const charset *find_charset_of_registry(std::string_view registry, std::string_view encoding)
{
    const std::string key = registry_key(registry, encoding);
    for (const known_charset &k : known_charsets())
        if (registry_key(k.registry, k.encoding) == key)
            return &k.set;
    return nullptr;
}

}  // namespace gem
