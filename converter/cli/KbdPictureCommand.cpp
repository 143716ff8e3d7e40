/*
 * Draws the layout of a keyboard table as an SVG or PNG picture. KbdPicture checks the options,
 * then the files, reads the table and settles on a charset, and has one KeyPicture laid out for
 * both formats. The SVG is written straight from that layout. For a PNG, PicturePixels paints it
 * into palette indices with the glyphs of a GEM font, and IndexedPngWriter encodes them.
 */
#include "Command.h"

#include "Checks.h"
#include "Interchange.h"
#include "KeyPicture.h"
#include "KeyTableFiles.h"
#include "Png.h"
#include "text_layout.h"
#include "utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tessor::cli {

namespace {

const Option layerOption{"layer", true};
const Option fontOption{"font", true};
const Option russianLayoutOption{"russian", false};
const char *const pictureUsage =
    "tessor-cli kbd-picture TABLE.tbl|XKR.kbd OUT.svg|OUT.png [--layer LAYER] [--font GEMFONT]\n"
    "       [--charset NAME] [--russian]";

// Only the tail of `name` is lowered, so `ext` must be given in lower case: "OUT.PNG" ends with
// ".png". The unsigned char parameter keeps tolower defined for bytes above 127.
bool EndsWith(const std::string &name, std::string_view ext)
{
    if (name.size() < ext.size())
        return false;
    std::string tail = name.substr(name.size() - ext.size());
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ext;
}

// Colours of the PNG: the background, the keys, their borders and one for
// each legend role.
const Rgb palette[] = {
    {255, 255, 255}, {244, 244, 240}, {68, 68, 68},                       // background, key, border
    {85, 85, 85},    {0, 0, 0},       {0, 0, 0},     {119, 119, 119},     // name, plain, shift, caps
    {25, 70, 200},   {18, 133, 42},   {208, 16, 16}, {0, 0, 0},           // alternate, altgr, dead, caption
};
// Indices into `palette`. A legend's colour is firstRole plus the value of its role, so the
// palette entries from 3 on must stay in the order of the role's enumerators.
constexpr std::uint8_t keyFill = 1, keyBorder = 2, firstRole = 3;

// The picture drawn with the glyphs of `font`, whose codes are those of
// `charset`: each text at its place, twice as large for the large legends.
std::vector<std::uint8_t> PicturePixels(const KeyPicture &picture, const gem::loaded_font &font,
                                        const gem::charset &charset, std::uint32_t &width, std::uint32_t &height,
                                        std::size_t &boxes)
{
    // Rounded up so that a fraction of a pixel at the edge still gets a column or row: a width of
    // 600.2 gives 601. The caller needs both values for the PNG writer.
    width = static_cast<std::uint32_t>(std::ceil(picture.width));
    height = static_cast<std::uint32_t>(std::ceil(picture.height));
    std::vector<std::uint8_t> pixels(std::size_t{width} * height, 0);
    // Points outside the picture are dropped, since borders and glyphs may reach past its edge.
    // The coordinates are signed so that a text starting left of or above the picture is clipped
    // and does not wrap around.
    const auto set = [&](std::int64_t x, std::int64_t y, std::uint8_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = colour;
    };
    const auto draw = [&](const PictureText &t) {
        std::u32string text;
        // decode_utf8 moves `at` along; a sequence it cannot decode becomes U+FFFD.
        for (std::size_t at = 0; at < t.utf8.size();)
            text += gem::decode_utf8(t.utf8, at).value_or(U'\uFFFD');
        const auto codes = gem::codes_of_text(text, charset);
        const gem::text_layout layout = gem::lay_out_text(font, codes, 0);
        boxes += layout.boxes;
        const std::int32_t zoom = t.size >= 20 ? 2 : 1;
        const gem::grid_size size = gem::text_size(layout, zoom);
        // Leaving out larger texts bounds the buffer below at 4096 * 1024 * 3 bytes, or 12 MiB.
        if (size.width > 4096 || size.height > 1024)
            return;
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size.width * size.height) * 3);
        gem::render_text(layout, zoom, {0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)},
                         rgb.data(), static_cast<std::size_t>(size.width) * 3);
        // A centred text has its middle at t.x, any other its left edge. t.y is the baseline, so
        // the top row lies the font's `top` above it, scaled like the glyphs: y 40 and top 13 give
        // row 27, or row 14 at zoom 2.
        const std::int64_t x0 = std::lround(t.centred ? t.x - static_cast<float>(size.width) / 2 : t.x);
        const std::int64_t y0 = std::lround(t.y) - static_cast<std::int64_t>(font.header[gem::hf::top]) * zoom;
        // Black pixels of the rendering are ink, and one byte of the three is enough to tell. The
        // others are skipped, so the key's fill stays visible around the letters.
        for (std::int64_t y = 0; y < size.height; ++y)
            for (std::int64_t x = 0; x < size.width; ++x)
                if (rgb[static_cast<std::size_t>(y * size.width + x) * 3] == 0)
                    set(x0 + x, y0 + y, static_cast<std::uint8_t>(firstRole + static_cast<int>(t.role)));
    };
    for (const PictureKey &k : picture.keys) {
        // Both ends are rounded, not the width, so that neighbours share a border: a key at 10.4
        // with width 20.4 runs from 10 to 31, and the next one, at 30.8, begins at 31.
        const auto x0 = std::lround(k.x), y0 = std::lround(k.y);
        const auto x1 = std::lround(k.x + k.width), y1 = std::lround(k.y + k.height);
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x)
                set(x, y, x == x0 || x == x1 || y == y0 || y == y1 ? keyBorder : keyFill);
        // The legends must follow the fill of their key, which would otherwise paint over them.
        for (const PictureText &t : k.texts)
            draw(t);
    }
    for (const PictureText &t : picture.captions)
        draw(t);
    return pixels;
}

int KbdPicture(const Parsed &args, const Environment &env)
{
    const std::string &in = args.file(0), &out = args.file(1);
    const bool png = EndsWith(out, ".png");
    if (!png && !EndsWith(out, ".svg"))
        return UsageError(env, "cannot tell the picture's format: name it .svg or .png", pictureUsage);
    std::optional<KeySection> layer;
    // An empty result of LayerNamed marks an unknown name. Without --layer, `layer` stays empty
    // and goes to the layout that way.
    if (args.isSet(layerOption) && !(layer = LayerNamed(args.value(layerOption))))
        return UsageError(env, "--layer takes " + std::string(layerNames), pictureUsage);
    const gem::charset *chosen = nullptr;
    if (args.isSet(charsetOption)) {
        // A status of 0 with `chosen` still null stands for "none", which the next test refuses.
        if (const int status = ChooseCharset(args.value(charsetOption), pictureUsage, env, chosen))
            return status;
        if (!chosen)
            return UsageError(env, "--charset none names no characters for a picture", pictureUsage);
    }
    if (png && !args.isSet(fontOption))
        return UsageError(env, "a PNG takes its glyphs from a GEM font: name one with --font", pictureUsage);
    // The font counts as an input only for a PNG; an SVG does not read it.
    std::vector<std::string> inputs{in};
    if (png)
        inputs.push_back(args.value(fontOption));
    if (const int status = CheckFiles({inputs, {out}, {}}, env))
        return status;

    KeyTable table;
    if (const int status = ReadKeyTableFile(in, args.isSet(russianLayoutOption), env, table))
        return status;
    // The characters are those of the code set the table names, unless
    // --charset says otherwise.
    std::string charsetName = "atarist";
    if (chosen)
        charsetName = std::string(chosen->name);
    else if (table.form->keyMapsAt >= 8) {
        // Reached only without --charset and for a table form whose keyMapsAt is 8 or more; other
        // tables keep "atarist". A code set without a charset here also keeps it, but with a note.
        const std::string named = CodeSetCharsetName(table.codeSet);
        if (gem::find_charset(named))
            charsetName = named;
        else
            Say(env.err, "note: " + in + ": the table's code set " + std::to_string(table.codeSet) + " (" + named +
                             ") is not one of ours; its characters are shown as Atari ST's (give --charset)");
    }
    // The lookup may be dereferenced because the name is the built-in default, that of a charset
    // already chosen, or one just found. A new default must therefore be a name that find_charset
    // knows.
    const gem::charset &charset = *gem::find_charset(charsetName);
    const KeyPicture picture = LayOutKeyPicture(table, charset, layer, charsetName);
    if (!png) {
        const std::string svg = KeyPictureSvg(picture);
        return WriteOutput(out, std::span(reinterpret_cast<const std::uint8_t *>(svg.data()), svg.size()), env);
    }

    gem::loaded_font font;
    if (const int status = LoadFont(args.value(fontOption), env, font))
        return status;
    std::uint32_t width = 0, height = 0;
    std::size_t boxes = 0;
    // This call sets `width` and `height`, so it must come before the writer is made with them.
    const std::vector<std::uint8_t> pixels = PicturePixels(picture, font, charset, width, height, boxes);
    std::vector<std::uint8_t> bytes;
    // The encoded PNG is gathered in memory, and the output file is written only after finish().
    IndexedPngWriter writer([&bytes](std::span<const std::uint8_t> b) { bytes.insert(bytes.end(), b.begin(), b.end()); },
                            width, height, palette);
    writer.addPixels(pixels);
    writer.finish();
    if (boxes)
        Say(env.err, "note: " + std::to_string(boxes) + " legends hold characters that " + args.value(fontOption) +
                         " lacks as " + charsetName + "; they are drawn as boxes");
    return WriteOutput(out, bytes, env);
}

}  // namespace

Command KbdPictureCommand()
{
    return {"kbd-picture", pictureUsage,
            "picture of a keyboard table's layout on the Atari keyboard, as SVG, or as\n"
            "            PNG with the glyphs of a GEM font; --layer plain, shift, caps,\n"
            "            alternate, alternate-shift, alternate-caps or altgr shows one layer",
            2, {&layerOption, &fontOption, &charsetOption, &russianLayoutOption}, KbdPicture};
}

}  // namespace tessor::cli
