// A GDOS font collection: the GEM fonts of a folder, or those an ASSIGN.SYS
// lists, and what keeps them from working together. GDOS tells faces apart
// by font id alone and picks a size by point size, so one id on two faces,
// one size twice, a size of the wrong pixel height for the device, a family
// of both byte orders or a listed file that is missing make programs show
// the wrong font or none, without a word. The check names each such fault
// once, with its files, and sums the collection up in a table.
#pragma once

#include "gdos_assign.h"
#include "gem_format.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace interchange {

// One font of a file: the first section's header, or a further chained
// section's when that names another id, size or face.
struct collection_face {
    std::int32_t id = 0;
    std::int32_t point = 0;
    std::string name;  // the header's name, trimmed as the loader trims it, in UTF-8
    std::int32_t cell_height = 0;  // form_height: the pixel height of every character
    gem::byte_order order = gem::byte_order::motorola;
};

struct collection_file {
    std::string name;     // as listed, or as in the folder
    std::string path;     // UTF-8, where it was read
    bool missing = false;
    std::string failure;  // why it cannot be loaded; empty when it loads
    std::vector<std::string> warnings;  // the loader's, without program and path
    std::vector<std::string> notes;     // what is worth telling but does no harm
    std::vector<collection_face> faces;
};

// The fonts that share one device (an ASSIGN.SYS device line), or all the
// fonts of a folder: GDOS picks among them by id and point size.
struct collection_group {
    std::optional<assign_device> device;  // none for a folder
    std::vector<std::size_t> files;       // indices into collection::files
};

struct collection {
    std::string folder;                 // UTF-8, where the fonts were looked for
    std::optional<std::string> assign;  // the ASSIGN.SYS as named, when one was read
    std::optional<assign_sys> listing;
    std::vector<collection_file> files;  // each file once, in the order met
    std::vector<collection_group> groups;
    std::vector<std::string> unlisted;   // fonts of the folder that ASSIGN.SYS lists nowhere
    std::vector<std::string> notes;      // what the reader decided, not faults
};

// Why a font file could not be loaded (from its path and the loader's errno).
using failure_reason = std::function<std::string(const std::string &path, int err)>;

// Reads every GEM font of `folder`: each file named *.FNT (any case), loaded
// or not, and each other file that loads as a GEM font. Returns 0 or the
// errno when the folder cannot be read.
int read_folder(const std::string &folder, const failure_reason &reason, collection &out);

// Reads an ASSIGN.SYS and the fonts it lists, from its PATH when that is a
// folder here (as written, then without its drive letter beside the
// ASSIGN.SYS, its last folder name beside it), else from the ASSIGN.SYS's own
// folder. Returns 0, EINVAL when the file is no text (it holds a NUL byte),
// or the errno when the file or the folder cannot be read.
int read_assign(const std::string &assign_path, const failure_reason &reason, collection &out);

// A face's name with its size words set aside ("8x16", "10", "12pt", "pt",
// "point"), lower case, without blanks and hyphens: the fonts of one family
// have the same, however their makers spaced "ISO 8859-2" or "ISO-8859-2".
std::string face_of(std::string_view name);

// A device resolution in dots per inch, "90" or "90x45" (horizontal x vertical),
// each from 1 to 9999.
struct resolution {
    int horizontal = 0;
    int vertical = 0;
};
std::optional<resolution> parse_dpi(std::string_view text);

// The cell heights that fit `point` at `vertical` dpi: the em is point x
// dpi / 72 pixels, and a cell holds at least two thirds of it and at most
// one and a half, a pixel more each way for rounding.
struct height_range {
    std::int32_t least = 0;
    std::int32_t most = 0;
};
height_range cell_heights_for(std::int32_t point, int vertical);

enum class finding_kind {
    load_failure, load_warning, missing, unlisted, no_device, bad_line,
    shared_id, same_size, size_off_dpi, split_face,
};

struct finding {
    finding_kind kind;
    std::string text;  // one line, naming the files
};

// A row of the collection's table: one face of one id.
struct collection_row {
    std::int32_t id = 0;
    std::string name;  // as the first font of the face has it, size words set aside
    std::vector<std::int32_t> points;  // ascending, each once
    std::string order;                 // "Motorola", "Intel" or "both"
    std::vector<std::string> files;    // in the order read
};

struct check_result {
    std::vector<finding> findings;
    std::vector<std::string> notes;     // what does no harm: a face in both byte orders, stale links
    std::vector<collection_row> rows;  // by id, then face
};

check_result check_collection(const collection &c, std::optional<resolution> dpi);

// The table's text: a heading line, then a line per row, in columns.
std::string collection_table(const std::vector<collection_row> &rows);

// The ASSIGN.SYS for the fonts of a folder that load, all under `device`,
// sorted by id, point size and file name; `path` becomes its PATH line.
assign_sys assign_for_folder(const collection &c, const assign_device &device, std::optional<std::string> path);

}  // namespace interchange
