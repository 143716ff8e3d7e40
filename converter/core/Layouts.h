// The converter's file kinds and byte layouts, declared once as data:
// the size classes of fonts and keyboard files, the XKR font kinds with their
// template blocks, and the byte plans (which bytes of which file go where)
// that every command hands to one assembler.
#pragma once

#include "gem_format.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessor {

// ---- Fonts -----------------------------------------------------------------

// An XKR font is a 256-character GEM form of one cell size followed by CR LF.
struct XkrKind {
    std::int32_t fileSize;           // the size that identifies the kind
    int cellWidth;
    int cellHeight;
    std::uint32_t bitmapLength;      // 32 * w * h = fileSize - 2
    std::uint32_t templateBlock;     // offset of the kind's block in the template
    std::string_view viewLabel;      // shown by the viewing command
    std::u16string_view defaultTitle;  // proposed by the XKR to GDOS command
    std::string_view corruptedMessage; // trailer check failed (no 8x16 text exists)

    std::int32_t gdosSize() const { return static_cast<std::int32_t>(gem::FONT256_FORM + bitmapLength); }
};

inline constexpr std::array<XkrKind, 3> xkrKinds{{
    {1154, 6, 6, 1152, 0, "XKR 6x6 font", u"GDOS 6x6 font", "This is corrupted 6x6 XKR-font"},
    {2050, 8, 8, 2048, 602, "XKR 8x8 font", u"GDOS 8x8 font", "This is corrupted 8x8 XKR-font"},
    {4098, 8, 16, 4096, 1204, "XKR 8x16 font", u"GDOS 8x16 font", "This is corrupted 8x8 XKR-font"},
}};

// A template block is the 88-byte header and 257-entry offset table of a
// 256-character GEM font whose form follows directly.
inline constexpr std::uint32_t templateBlockSize = gem::FONT256_FORM;  // 602
inline constexpr std::uint32_t templateSize = 3 * templateBlockSize;   // 1806; later bytes unread

// Why template block `kind.templateBlock` of `templ` cannot serve as the
// header and offset table of XKR fonts of `kind`; empty when it can. The
// block with a bitmap of the kind behind it must load as a GEM font, and its
// fields must be those of a 256-character font of the kind's cell: first and
// last character 0 and 255, cell width, form size, table offsets, flags that
// match its byte order and an offset table of equal steps. A template too
// short for the block is refused too.
std::string TemplateBlockProblem(std::span<const std::uint8_t> templ, const XkrKind &kind);

// The baseline row (`top`) of template block `kind.templateBlock` of
// `templ`, a block that TemplateBlockProblem accepts: where the glyphs of
// the kind's XKR fonts stand.
std::int32_t TemplateBlockTop(std::span<const std::uint8_t> templ, const XkrKind &kind);

// The XKR kind of a file of this size, or nullptr.
const XkrKind *XkrKindOfSize(std::int32_t size);
// The XKR kind whose GDOS font has this size (1754, 2650, 4698), or nullptr.
const XkrKind *XkrKindOfGdosSize(std::int32_t size);

inline constexpr std::int32_t gdos16x32Size = 16986;  // 256 characters of 16 x 32
// Sizes of 256-character GEM fonts (602-byte header and table, then the form).
inline constexpr std::array<std::int32_t, 4> gdos256Sizes{1754, 2650, 4698, gdos16x32Size};
// Sizes of 128-character GEM fonts (346 bytes, then a form of 1 to 8 KiB).
inline constexpr std::array<std::int32_t, 4> gdos128Sizes{1370, 2394, 4442, 8538};

bool IsGdos256Size(std::int32_t size);
bool IsGdosSize(std::int32_t size);  // any of the eight

// The trailer check: the last two of `size` bytes are CR LF. False when the
// buffer holds fewer than `size` bytes.
bool HasCrLfTrailer(std::span<const std::uint8_t> bytes, std::int32_t size);

// ---- Keyboard files ----------------------------------------------------------

enum class Layout : std::uint8_t { English, Russian };

inline constexpr std::uint32_t keyTableSize = 128;  // one byte per scan code
inline constexpr std::int32_t xkrKbdSize = 770;      // six tables and CR LF
inline constexpr std::int32_t xkrKbdBareSize = 768;  // six tables
inline constexpr std::int32_t xkrKbdRussianSize = 384;  // the Russian layout alone
// The three forms of MiNT keyboard table, told apart by their first word
// (big-endian): a bare magic word; the magic and a language code; the magic,
// a language code and a 32-bit character-set code. Their key maps start right
// behind the header; what follows the maps (Alt tables, dead keys) is not read.
struct MintForm {
    std::uint16_t magic;
    std::uint32_t keyMapsAt;  // first byte of the unshifted key map

    std::uint32_t keyMapsEnd() const { return keyMapsAt + 3 * keyTableSize; }
};
inline constexpr std::array<MintForm, 3> mintForms{{{0x2771, 2}, {0x2772, 4}, {0x2773, 8}}};
// The form written: the one with a language code.
inline constexpr MintForm mintWrittenForm = mintForms[1];
// Enough of a table to hold the key maps of every form.
inline constexpr std::uint32_t mintReadLimit = 8 + 3 * keyTableSize;  // 392

// The form a table starts with, or nullptr when its first word is none of
// the three (or it is shorter than a word).
const MintForm *MintFormOf(std::span<const std::uint8_t> table);
// The three magic words for messages, each written after `prefix`:
// "0x2771, 0x2772 or 0x2773" (or with "$" as a source writes them).
std::string MintMagicWords(std::string_view prefix = "0x");

// Where key table t (0 unshifted, 1 shifted, 2 Caps Lock) of each layout lies
// in an XKR keyboard file and, counted from its first key map, in a MiNT
// keyboard table.
struct KeyTablePlace {
    Layout layout;
    std::uint32_t xkrOffset;
    std::uint32_t mintOffset;
};
inline constexpr std::array<KeyTablePlace, 6> keyTableMap{{
    {Layout::English, 0, 0},   {Layout::Russian, 128, 0},
    {Layout::English, 256, 128}, {Layout::Russian, 384, 128},
    {Layout::English, 512, 256}, {Layout::Russian, 640, 256},
}};

bool IsXkrKbdSize(std::int32_t size);

// ---- Byte plans --------------------------------------------------------------

// The files (or byte strings) a plan takes bytes from.
enum class Src : std::uint8_t {
    Template,   // the template file "08.qtv"
    Title,      // the 32 encoded title bytes
    Input,      // the command's (first) input file
    Russian,    // the Russian MiNT table when joining
    Constant,   // the fixed bytes below
};
inline constexpr std::size_t srcCount = 5;

// Fixed bytes that plans write: the MiNT table header (magic 0x2772, language
// code 19), five zero bytes behind the key tables, and the CR LF trailer.
inline constexpr std::array<std::uint8_t, 11> constantBytes{0x27, 0x72, 0x00, 0x13, 0, 0, 0, 0, 0, 0x0D, 0x0A};
inline constexpr std::uint32_t mintHeaderAt = 0, mintHeaderSize = 4;
inline constexpr std::uint32_t zerosAt = 4, zerosSize = 5;
inline constexpr std::uint32_t crLfAt = 9, crLfSize = 2;

// `length` bytes from byte `from` of `source`.
struct Piece {
    Src source;
    std::uint32_t from;
    std::uint32_t length;
};
using Plan = std::vector<Piece>;

// The bytes each source offers; a missing source is an empty span.
using Sources = std::array<std::span<const std::uint8_t>, srcCount>;

// Executes a plan. A piece reaching past the end of its source is a read
// beyond the end of that file: IoError 100, and nothing is produced.
std::vector<std::uint8_t> Assemble(const Plan &plan, const Sources &sources);

// GEM font for viewing: the whole template block, then the XKR bitmap.
Plan ViewFontPlan(const XkrKind &kind);
// GDOS font: the template block with its name field replaced by the title.
Plan GdosFontPlan(const XkrKind &kind);
// XKR font from a GDOS font: its form, then CR LF.
Plan XkrFontPlan(const XkrKind &kind);
// MiNT table of one layout from a 770- or 768-byte XKR keyboard file.
Plan MintTablePlan(Layout layout);
// Russian MiNT table from the 384-byte XKR keyboard file.
Plan MintTableFromRussianOnlyPlan();
// 770-byte XKR keyboard file from an English (Input) and a Russian table of
// the given forms.
Plan XkrKbdPlan(const MintForm &english, const MintForm &russian);

}  // namespace tessor
