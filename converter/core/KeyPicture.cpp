/*
 * Turns a keyboard table into a drawable picture and that picture into SVG text. The layout step
 * places each key of the Atari keyboard, asks the table for the key's character in each layer, and
 * stores positioned texts with a role, plus a tooltip. The SVG step knows nothing of tables: it
 * writes the captions, then each key with its texts, and lets a style sheet colour them by role.
 * All positions are in picture units, fixed during layout.
 */
#include "KeyPicture.h"

#include "AtariKeyboard.h"
#include "utf8.h"

#include <algorithm>
#include <cstdio>

namespace tessor {

namespace {

// Key positions and sizes count in key widths and are multiplied by this; the text offsets further
// down are plain picture units tuned to it, so changing it alone would misplace the legends.
constexpr float unit = 48;    // one key width
constexpr float margin = 12;
constexpr float captionHeight = 44;

// The legend of a character: nothing for none, the key's name for control
// codes, a dotted circle under a combining mark.
std::string LegendOf(std::uint8_t code, const gem::charset &charset)
{
    // The empty result matters to the callers: such a code draws no legend, and a key left without
    // a plain legend shows its name instead.
    if (code == 0 || code < 0x20 || code == 0x7F)
        return {};
    if (code == ' ')
        return "Space";
    const char32_t c = charset.unicode_of(code);
    std::string text;
    // These are the Unicode blocks of combining marks. A mark needs a base character to sit on,
    // which the dotted circle provides.
    if ((c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x20D0 && c <= 0x20FF))
        gem::append_utf8(text, U'\u25CC');
    gem::append_utf8(text, c);
    return text;
}

// Code 0 means no character, so it is never dead, whatever the list holds.
bool IsDead(const KeyTable &table, std::uint8_t code)
{
    return code != 0 && std::ranges::any_of(table.deadKeys, [code](const DeadKey &d) { return d.dead == code; });
}

std::string Hex(std::uint8_t b)
{
    char text[8];
    std::snprintf(text, sizeof text, "$%02x", b);
    return text;
}

// One table serves both directions between name and section, and its order is the order of the
// tooltip's lines. The names must agree with layerNames in the header.
constexpr struct {
    std::string_view name;
    KeySection section;
} layers[] = {
    {"plain", KeySection::Unshifted},       {"shift", KeySection::Shifted},
    {"caps", KeySection::Caps},             {"alternate", KeySection::Alternate},
    {"alternate-shift", KeySection::AlternateShifted}, {"alternate-caps", KeySection::AlternateCaps},
    {"altgr", KeySection::AltGr},
};

std::string LayerTitle(KeySection s)
{
    // A section outside the table, such as the dead-key list, gives an empty title.
    for (const auto &l : layers)
        if (l.section == s)
            return std::string(l.name);
    return {};
}

}  // namespace

std::optional<KeySection> LayerNamed(std::string_view name)
{
    // The match is exact, including case; an unknown name gives nullopt, so the caller can report
    // it.
    for (const auto &l : layers)
        if (l.name == name)
            return l.section;
    return std::nullopt;
}

KeyPicture LayOutKeyPicture(const KeyTable &table, const gem::charset &charset, std::optional<KeySection> layer,
                            std::string_view charsetName)
{
    KeyPicture picture;
    // The margin counts on both sides; the height also reserves the caption band above the keys.
    picture.width = 2 * margin + atariKeyboardWidth * unit;
    picture.height = 2 * margin + captionHeight + atariKeyboardHeight * unit;

    std::string caption = "MiNT keyboard table";
    // The country code exists only in headers that place the key maps at byte 4 or later.
    if (table.form->keyMapsAt >= 4)
        caption += ", AKP code " + std::to_string(table.akp);
    caption += ", characters as " + std::string(charsetName);
    if (layer)
        caption += "; layer: " + LayerTitle(*layer);
    // The two caption baselines lie at 28 and 46, above the keys, which start at 12 + 44 = 56.
    picture.captions.push_back({margin, margin + 16, 16, false, LegendRole::Caption, caption});
    picture.captions.push_back(
        {margin, margin + 34, 12, false, LegendRole::Caption,
         layer ? "dead keys in red"
               : "Shift top left, plain bottom left, Caps top middle (where not as Shift), "
                 "Alternate and Alternate+Shift right (blue), AltGr right middle (green), dead keys in red"});

    const float top = margin + captionHeight;
    for (const AtariKey &key : AtariKeys()) {
        // Each key is inset by 1 on every side, so neighbours stand 2 apart: a key of one unit at
        // 0,0 becomes a 46 by 46 rectangle at 13,57.
        PictureKey k{key.scancode, margin + key.x * unit + 1, top + key.y * unit + 1, key.width * unit - 2,
                     key.height * unit - 2, {}, {}};
        const auto at = [&](KeySection s) { return CharacterOf(table, s, key.scancode); };
        // Adds one legend to the current key. The parameters are copies, so the changes below to
        // role and place affect this text alone.
        const auto add = [&](float x, float y, float size, bool centred, LegendRole role, std::uint8_t code) {
            std::string text = LegendOf(code, charset);
            if (text.empty())
                return;
            // Being dead outranks the layer, so the text takes the dead colour wherever it stands.
            if (IsDead(table, code))
                role = LegendRole::Dead;
            // On a key wider than two units the word is centred; on a narrower one it stays in the
            // layer's own corner.
            if (text == "Space" && key.width > 2)
                x = k.x + k.width / 2, centred = true;
            k.texts.push_back({x, y, size, centred, role, std::move(text)});
        };
        // For the 46 by 46 key at 13,57 these are 18, 54 and 97. Text is placed by its baseline,
        // so bottom leaves room for descenders.
        const float left = k.x + 5, right = k.x + k.width - 5, bottom = k.y + k.height - 6;
        if (layer) {
            add(k.x + k.width / 2, k.y + k.height / 2 + 8, 22, true, LegendRole::Plain, at(*layer));
        } else {
            // The alternate-caps layer has no place on the key when all layers are drawn; it
            // appears in the tooltip.
            const std::uint8_t plain = at(KeySection::Unshifted), shift = at(KeySection::Shifted),
                               caps = at(KeySection::Caps), alt = at(KeySection::Alternate),
                               altShift = at(KeySection::AlternateShifted), altGr = at(KeySection::AltGr);
            add(left, bottom, 15, false, LegendRole::Plain, plain);
            if (shift != plain)  // the same character once (the keypad, Space)
                add(left, k.y + 17, 15, false, LegendRole::Shift, shift);
            // Caps is compared with Shift, not with plain, so a Caps character equal to plain is
            // still drawn when Shift differs.
            if (caps != shift)
                add(k.x + k.width / 2 + 2, k.y + 12, 10, true, LegendRole::Caps, caps);
            if (alt && alt != plain)
                add(right - 8, bottom, 11, true, LegendRole::Alternate, alt);
            if (altShift && altShift != shift)
                add(right - 8, k.y + 24, 11, true, LegendRole::Alternate, altShift);
            // AltGr is left out when it repeats either the plain or the Alternate character, both
            // of which are already on the key.
            if (altGr && altGr != plain && altGr != alt)
                add(right - 8, k.y + k.height / 2 + 8, 11, true, LegendRole::AltGr, altGr);
        }
        // A key without a plain character shows its name, under a Shift
        // character it may have (the cursor keys' digits).
        if (!key.name.empty() && LegendOf(at(layer.value_or(KeySection::Unshifted)), charset).empty())
            k.texts.push_back({k.x + k.width / 2, k.texts.empty() ? k.y + k.height / 2 + 4 : bottom,
                               key.name.size() > 6 ? 9.0f : 11.0f, true, LegendRole::Name, std::string(key.name)});

        k.title = "scancode " + Hex(key.scancode);
        if (!key.name.empty())
            k.title += " (" + std::string(key.name) + ")";
        // The tooltip lists all the layers that give a character, even when one layer alone is
        // drawn. A control code has no legend and shows just its number, while a letter may read
        // "plain: $61 a".
        for (const auto &l : layers)
            if (const std::uint8_t code = at(l.section)) {
                k.title += "\n" + std::string(l.name) + ": " + Hex(code);
                if (const std::string text = LegendOf(code, charset); !text.empty())
                    k.title += " " + text;
                if (IsDead(table, code))
                    k.title += " (dead key)";
            }
        picture.keys.push_back(std::move(k));
    }
    return picture;
}

namespace {

std::string Escaped(std::string_view text)
{
    std::string out;
    // Each character is replaced in a single pass, so the ampersand of an inserted entity is not
    // escaped again.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string_view ClassOf(LegendRole role)
{
    // The role is the index, so this list must keep the order of LegendRole. The names are also
    // the classes in the style sheet.
    constexpr std::string_view names[] = {"name", "plain", "shift", "caps", "alternate", "altgr", "dead", "caption"};
    return names[static_cast<std::size_t>(role)];
}

std::string Number(float v)
{
    char text[32];
    // The %g format drops trailing zeros, so 48 is written as "48" and 13.5 as "13.5".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

std::string TextElement(const PictureText &t)
{
    // The text is escaped because legends may be characters such as < or &, which would break the
    // markup.
    return "<text class=\"" + std::string(ClassOf(t.role)) + "\" x=\"" + Number(t.x) + "\" y=\"" + Number(t.y) +
           "\" font-size=\"" + Number(t.size) + "\"" + (t.centred ? " text-anchor=\"middle\"" : "") + ">" +
           Escaped(t.utf8) + "</text>";
}

}  // namespace

std::string KeyPictureSvg(const KeyPicture &picture)
{
    // Roles without a rule of their own take the black of the text rule. The background rectangle
    // sets its fill in a style attribute, since the rect rule meant for the keys would otherwise
    // colour it.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      Number(picture.width) + "\" height=\"" + Number(picture.height) + "\" viewBox=\"0 0 " +
                      Number(picture.width) + " " + Number(picture.height) + "\">\n" +
                      "<style>\n"
                      "text { font-family: 'DejaVu Sans', Verdana, sans-serif; fill: #000; }\n"
                      ".name { fill: #555; } .caps { fill: #777; } .alternate { fill: #1946c8; }\n"
                      ".altgr { fill: #12852a; } .dead { fill: #d01010; font-weight: bold; }\n"
                      "rect { fill: #f4f4f0; stroke: #444; stroke-width: 1; }\n"
                      "</style>\n"
                      "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" style=\"fill:#fff;stroke:none\"/>\n";
    for (const PictureText &t : picture.captions)
        svg += TextElement(t) + "\n";
    for (const PictureKey &k : picture.keys) {
        char id[8];
        // Two digits with a leading zero keep the ids uniform, so scancode 1 becomes "key-01".
        std::snprintf(id, sizeof id, "%02x", k.scancode);
        // The title element gives the group its tooltip. The rectangle comes before the texts
        // because SVG paints in document order and it would otherwise cover them.
        svg += "<g id=\"key-" + std::string(id) + "\"><title>" + Escaped(k.title) + "</title><rect x=\"" +
               Number(k.x) + "\" y=\"" + Number(k.y) + "\" width=\"" + Number(k.width) + "\" height=\"" +
               Number(k.height) + "\" rx=\"4\"/>";
        for (const PictureText &t : k.texts)
            svg += TextElement(t);
        svg += "</g>\n";
    }
    return svg + "</svg>\n";
}

}  // namespace tessor
