/*
 * Loads the GEM fonts of a folder, or those an ASSIGN.SYS lists, into one collection, and derives
 * from it the findings, a table or a new listing. read_folder and read_assign fill the collection;
 * the second also runs the first on the fonts' folder to learn which fonts there are listed
 * nowhere. The collection holds the loaded files, and its groups refer to them by index: one group
 * for a folder, or one for each device line. A file that fails to load does not end the reading
 * but carries its reason along. check_collection then works on the filled collection alone, and
 * takes two names for one face when face_of gives both the same key.
 */
#include "gdos_collection.h"

#include "file_system.h"
#include "gem_loader.h"
#include "gem_sections.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <tuple>

namespace interchange {

namespace fs = std::filesystem;

namespace {

// No ASSIGN.SYS comes near this; a larger file is no ASSIGN.SYS.
constexpr std::uint64_t MAX_ASSIGN_BYTES = 1 << 20;

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 sequence pass through
// untouched.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// The error as a portable errno value, since the code itself may be the system's own number. A
// zero would read as success to the callers, so it becomes EIO.
int errno_of(const std::error_code &ec)
{
    const int value = ec.default_error_condition().value();
    return value ? value : EIO;
}

std::string joined(const std::vector<std::string> &items, const char *separator = ", ")
{
    std::string text;
    for (const std::string &item : items)
        text += (text.empty() ? "" : separator) + item;
    return text;
}

// A line of a file as it may be printed: control characters but the tab
// as ^M and the like.
std::string visible(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F) {
            out += '^';
            // Flipping bit 6 gives the caret letter: 0x0D (CR) becomes 0x4D, "^M", and 0x7F
            // becomes 0x3F, "^?".
            out += static_cast<char>(u ^ 0x40);
        } else {
            out += c;
        }
    }
    return out;
}

const char *order_name(gem::byte_order order) { return order == gem::byte_order::motorola ? "Motorola" : "Intel"; }

// Whether a word of a font name tells only a size. A unit standing alone counts too, so that both
// words of "10 pt" go. Otherwise the word must start with digits, followed by nothing, by a unit
// or by a second number: "12", "12pt" and "8x16" are sizes, "8x" and "10.5pt" are not.
bool is_size_word(std::string_view word)
{
    const std::string w = lowered(word);
    if (w == "pt" || w == "pt." || w == "point" || w == "points")
        return true;
    std::size_t digits = 0;
    while (digits < w.size() && w[digits] >= '0' && w[digits] <= '9')
        ++digits;
    if (digits == 0)
        return false;
    const std::string_view rest = std::string_view(w).substr(digits);
    if (rest.empty() || rest == "pt" || rest == "point" || rest == "p")
        return true;
    // "8x16", "10.5"
    if (rest.size() > 1 && (rest[0] == 'x' || rest[0] == '.'))
        return std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
    return false;
}

// The name's words without its size words, in their own case.
std::string face_words(std::string_view name)
{
    // "Swiss 10 pt Bold" becomes "Swiss Bold": kept words are joined by one blank, however many
    // stood between them. A name made of size words alone gives an empty string.
    std::string face;
    std::size_t i = 0;
    while (i < name.size()) {
        while (i < name.size() && (name[i] == ' ' || name[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < name.size() && name[i] != ' ' && name[i] != '\t')
            ++i;
        const std::string_view word = name.substr(start, i - start);
        if (!word.empty() && !is_size_word(word))
            face += (face.empty() ? "" : " ") + std::string(word);
    }
    return face;
}

// A header's 8-bit name as UTF-8, each byte the character U+00vv, as the
// font title reads everywhere.
std::string utf8_of_name(const char *name)
{
    // The name must end in a NUL. Without the cast to unsigned char, a byte from 0x80 up could
    // turn into a negative number where char is signed, and no longer be the character meant.
    std::string out;
    for (const char *c = name; *c; ++c)
        gem::append_utf8(out, static_cast<unsigned char>(*c));
    return out;
}

// Reads and loads one font file, with its chained sections.
collection_file read_font(const std::string &name, const fs::path &path, const failure_reason &reason)
{
    collection_file f;
    f.name = name;
    f.path = gem::utf8_from_path(path);
    std::vector<std::uint8_t> bytes;
    int err = 0;
    {
        // The block closes the file before the font is parsed. errno is read at once when opening
        // fails, before another call can change it.
        const gem::file_handle file(gem::open_file(f.path, "rb"));
        err = file ? gem::read_bounded(file.get(), gem::MAX_IMAGE_BYTES, bytes) : errno;
    }
    gem::loaded_font font;
    // Warnings arrive as "PROGRAM: warning: PATH: text\n"; the finding keeps the text.
    const std::string prefix = "-: warning: -: ";
    const gem::warning_sink sink{"-", [&f, &prefix](const std::string &line) {
                                     // The prefix is cut only where the line starts with it; a
                                     // line of another form is kept whole. It has to match the "-"
                                     // given as both program and path, here and in the load_font
                                     // call.
                                     std::string text = line.substr(line.rfind(prefix, 0) == 0 ? prefix.size() : 0);
                                     if (!text.empty() && text.back() == '\n')
                                         text.pop_back();
                                     f.warnings.push_back(text);
                                 }};
    if (!err)
        err = gem::load_font(bytes, "-", sink, font);
    // Reading and loading errors meet here. The warnings are dropped so that the file is reported
    // once, as a failure, and not also for what was noticed on the way to it.
    if (err) {
        f.failure = reason(f.path, err);
        f.warnings.clear();
        return f;
    }
    const auto face_of_font = [](const gem::loaded_font &l) {
        return collection_face{l.info.font_id, l.info.point, utf8_of_name(l.info.name), l.info.cellheight, l.order};
    };
    f.faces.push_back(face_of_font(font));
    notes section_notes;
    std::vector<gem_section> sections;
    bool stale_link = false;
    try {
        // The first section is already in `faces` at this point. When the chain after it is
        // damaged the whole file counts as failed, so that face is taken out again and the later
        // checks see nothing of the file.
        sections = further_sections(bytes, font, "", section_notes, nullptr, nullptr, &stale_link);
    } catch (const font_error &error) {
        f.failure = error.what();
        f.warnings.clear();
        f.faces.clear();
        return f;
    }
    for (const gem_section &s : sections) {
        const collection_face face = face_of_font(s.font);
        // A chained section that repeats an id, size and face already found in this file adds
        // nothing. Cell height and byte order are not compared, so the first of such sections is
        // the one that stands.
        const bool known = std::any_of(f.faces.begin(), f.faces.end(), [&](const collection_face &g) {
            return g.id == face.id && g.point == face.point && face_of(g.name) == face_of(face.name);
        });
        if (!known)
            f.faces.push_back(face);
    }
    // A link outside the file is an address left from the Atari's memory,
    // which GDOS replaces when it loads the font; the chain's last note says so.
    if (stale_link && !section_notes.empty()) {
        f.notes.push_back(f.name + ": " + section_notes.back() +
                          " (an address kept from the Atari's memory, which GDOS replaces on loading)");
        // Taken off before the remaining notes become warnings below; otherwise the harmless link
        // would be reported as a finding too.
        section_notes.pop_back();
    }
    f.warnings.insert(f.warnings.end(), section_notes.begin(), section_notes.end());
    return f;
}

bool is_fnt_name(const std::string &name)
{
    // The length test keeps the subtraction from wrapping round, and also refuses a bare ".fnt".
    return name.size() > 4 && same_file_name(std::string_view(name).substr(name.size() - 4), ".fnt");
}

// The entry of `dir` named `name` in any case; empty when there is none.
fs::path entry_named(const fs::path &dir, const std::string &name)
{
    // The exact spelling is tried first, which spares the scan and prefers it over a name that
    // differs in case. An error while scanning ends the loop and counts as not found.
    std::error_code ec;
    if (fs::exists(dir / gem::path_from_utf8(name), ec))
        return dir / gem::path_from_utf8(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (same_file_name(gem::utf8_from_path(it->path().filename()), name))
            return it->path();
    return {};
}

// `relative` (Atari or DOS separators) under `dir`, each part in any case.
fs::path find_in(const fs::path &dir, const std::string &relative)
{
    fs::path at = dir;
    std::string part;
    // The loop runs one step past the end so that the last part, which no separator follows, is
    // handled like the others. Empty parts and "." are passed over: "\GEMSYS\\FONTS" looks up
    // GEMSYS, then FONTS in it. When nothing but separators is given, the result is `dir` itself.
    for (std::size_t i = 0; i <= relative.size(); ++i) {
        if (i < relative.size() && relative[i] != '\\' && relative[i] != '/') {
            part += relative[i];
            continue;
        }
        if (!part.empty() && part != ".") {
            at = entry_named(at, part);
            if (at.empty())
                return {};
        }
        part.clear();
    }
    return at;
}

bool is_folder(const fs::path &p)
{
    // The error_code form does not throw; a path that cannot be examined is simply no folder.
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

// The folder that PATH names on this machine, or empty.
fs::path folder_of_path(const fs::path &base, const std::string &written)
{
    // Three places are tried, from the most literal to the loosest: the path as written when it is
    // absolute here, the path without its drive under `base`, and its last folder alone under
    // `base`. For "C:\ATARI\GEMSYS\" the last two are BASE/ATARI/GEMSYS and BASE/GEMSYS.
    std::string path = written;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (const fs::path as_written = gem::path_from_utf8(path); as_written.is_absolute() && is_folder(as_written))
        return as_written;
    // Without its drive letter, beside the ASSIGN.SYS: C:\GEMSYS\ as BASE/GEMSYS.
    std::string relative = path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
    if (const fs::path beside = find_in(base, relative); is_folder(beside))
        return beside;
    // Trailing slashes must go first, or the text after the last slash would be empty. With no
    // slash left, rfind returns npos, and npos + 1 is 0, so the whole string is used.
    while (!relative.empty() && relative.back() == '/')
        relative.pop_back();
    if (const fs::path last = find_in(base, relative.substr(relative.rfind('/') + 1)); is_folder(last))
        return last;
    return {};
}

}  // namespace

// The key by which two names are one face: "Sans-Serif 12" and "SANS SERIF 10 pt" both give
// "sansserif". Size words have to be removed while the blanks still separate them. A name of size
// words alone gives an empty key.
std::string face_of(std::string_view name)
{
    std::string key = lowered(face_words(name));
    std::erase_if(key, [](char c) { return c == ' ' || c == '-'; });
    return key;
}

std::optional<resolution> parse_dpi(std::string_view text)
{
    // The number must fill its whole text, so blanks, a plus sign or trailing letters are refused,
    // as is a value outside 1 to 9999.
    const auto number = [](std::string_view s) -> std::optional<int> {
        int v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 1 || v > 9999)
            return std::nullopt;
        return v;
    };
    // "300x150" is horizontal by vertical, and "300" alone stands for both. An "x" with nothing on
    // one side fails, because the empty text is no number.
    const std::size_t x = text.find_first_of("xX");
    const auto h = number(text.substr(0, x));
    const auto v = x == std::string_view::npos ? h : number(text.substr(x + 1));
    if (!h || !v)
        return std::nullopt;
    return resolution{*h, *v};
}

height_range cell_heights_for(std::int32_t point, int vertical)
{
    // In 72nds of a pixel: the em is point x vertical / 72 pixels.
    const std::int64_t em72 = std::int64_t{point} * vertical;
    // The range runs from two thirds of the em, rounded down, to one and a half times it, rounded
    // up, with one pixel more allowed at either end. For 10 point at 90 dpi em72 is 900, an em of
    // 12.5 pixels: 1800 / 216 gives 8, less 1 is 7; 2843 / 144 gives 19, plus 1 is 20. The lower
    // bound is never below 1.
    const auto least = static_cast<std::int32_t>(em72 * 2 / (3 * 72)) - 1;
    const auto most = static_cast<std::int32_t>((em72 * 3 + 2 * 72 - 1) / (2 * 72)) + 1;
    return {std::max(least, 1), most};
}

int read_folder(const std::string &folder, const failure_reason &reason, collection &out)
{
    out.folder = folder;
    const fs::path dir = gem::path_from_utf8(folder);
    std::error_code ec;
    std::vector<std::pair<std::string, fs::path>> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // The type test has an error code of its own, so that one entry that cannot be examined is
        // left out without ending the scan, which stops on `ec`.
        std::error_code kind;
        if (it->is_regular_file(kind))
            entries.emplace_back(gem::utf8_from_path(it->path().filename()), it->path());
    }
    if (ec)
        return errno_of(ec);
    // Directory order is unspecified; sorting by name makes the files and all messages built from
    // them come out in the same order each time.
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> others;
    collection_group group;
    for (const auto &[name, path] : entries) {
        collection_file f = read_font(name, path, reason);
        // A file that fails to load is kept as a finding only when its name claims to be a font.
        // Others, such as drivers or texts, are merely counted in a note.
        if (!f.failure.empty() && !is_fnt_name(name)) {
            others.push_back(name);
            continue;
        }
        // The index is taken before the file is appended, so it is the place the file is about to
        // get. The group keeps no device, which check_collection takes as the sign of a folder.
        group.files.push_back(out.files.size());
        out.files.push_back(std::move(f));
    }
    out.groups.push_back(std::move(group));
    if (!others.empty())
        out.notes.push_back(std::to_string(others.size()) + (others.size() == 1 ? " file is" : " files are") +
                            " no GEM font" + (others.size() == 1 ? "" : "s") + ": " + joined(others));
    return 0;
}

int read_assign(const std::string &assign_path, const failure_reason &reason, collection &out)
{
    std::vector<std::uint8_t> bytes;
    {
        const gem::file_handle file(gem::open_file(assign_path, "rb"));
        if (!file)
            return errno ? errno : EIO;
        if (const int err = gem::read_bounded(file.get(), MAX_ASSIGN_BYTES, bytes))
            return err;
    }
    // A text file has no NUL byte; a font or a driver named here has many.
    if (std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end())
        return EINVAL;
    out.assign = assign_path;
    // The listing holds strings of its own, so it outlives `bytes`.
    out.listing = parse_assign(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    const assign_sys &listing = *out.listing;

    // A bare file name has an empty parent path, which could not be scanned as a folder; "." names
    // the current one.
    fs::path base = gem::path_from_utf8(assign_path).parent_path();
    if (base.empty())
        base = ".";
    fs::path folder = base;
    if (listing.path) {
        if (const fs::path named = folder_of_path(base, *listing.path); !named.empty())
            folder = named;
        else
            out.notes.push_back("PATH " + *listing.path + " is no folder here; the fonts are looked for beside " +
                                "ASSIGN.SYS, in " + gem::utf8_from_path(base));
    }

    // The folder's own fonts, to find those listed nowhere.
    collection in_folder;
    // The folder is read into a separate collection, of which only the folder name and the file
    // names are used. What the listing names is read again below, under the name written there.
    if (const int err = read_folder(gem::utf8_from_path(folder), reason, in_folder))
        return err;
    out.folder = in_folder.folder;

    std::map<std::string, std::size_t> index;  // by the file's name in lower case
    std::set<std::string> listed;
    for (const assign_font &f : listing.loose)
        listed.insert(lowered(f.file));
    for (const assign_device &device : listing.devices) {
        collection_group group{device, {}};
        // The group refers to its fonts through `files`; the names with their line numbers stay in
        // the listing, where the check looks them up.
        group.device->fonts.clear();
        for (const assign_font &font : device.fonts) {
            const std::string key = lowered(font.file);
            listed.insert(key);
            // The size of `out.files` is the index of the file appended just below, so every new
            // key must append exactly one entry, present or not. A font listed under two devices
            // is thereby read once, and both groups hold the same index.
            auto [it, added] = index.emplace(key, out.files.size());
            if (added) {
                const fs::path path = find_in(folder, font.file);
                std::error_code ec;
                // A name that leads to a folder counts as missing as well. The entry is kept so
                // that the group's index stays valid and the check can report the line.
                if (path.empty() || !fs::is_regular_file(path, ec)) {
                    collection_file missing;
                    missing.name = font.file;
                    missing.missing = true;
                    out.files.push_back(std::move(missing));
                } else {
                    out.files.push_back(read_font(font.file, path, reason));
                }
            }
            group.files.push_back(it->second);
        }
        out.groups.push_back(std::move(group));
    }
    // Fonts listed before the first device line are in `listed` too, so they are reported for
    // having no device and not a second time as unlisted.
    for (const collection_file &f : in_folder.files)
        if (!listed.count(lowered(f.name)))
            out.unlisted.push_back(f.name);
    return 0;
}

check_result check_collection(const collection &c, std::optional<resolution> dpi)
{
    check_result result;
    const auto add = [&result](finding_kind kind, std::string text) { result.findings.push_back({kind, std::move(text)}); };
    const std::string assign_name = c.assign.value_or("ASSIGN.SYS");

    // The files themselves.
    for (const collection_file &f : c.files) {
        result.notes.insert(result.notes.end(), f.notes.begin(), f.notes.end());
        if (!f.failure.empty())
            add(finding_kind::load_failure, f.name + ": cannot be loaded: " + f.failure);
        for (const std::string &w : f.warnings)
            add(finding_kind::load_warning, f.name + ": loads with a warning: " + w);
    }

    // The listing.
    if (c.listing) {
        for (const assign_skip &s : c.listing->skipped)
            add(finding_kind::bad_line,
                assign_name + ":" + std::to_string(s.line) + ": skipped \"" + visible(s.text) + "\": " + visible(s.why));
        for (const assign_font &f : c.listing->loose)
            add(finding_kind::no_device, assign_name + ":" + std::to_string(f.line) + ": " + f.file +
                                             " is listed before the first device line, under no device");
        for (const assign_device &d : c.listing->devices)
            for (const assign_font &font : d.fonts) {
                // Looked up regardless of case, because a file listed several times is stored
                // under its first spelling. The loop goes over the listing's lines, so a missing
                // font is reported for each line that names it.
                const auto it = std::find_if(c.files.begin(), c.files.end(), [&](const collection_file &f) {
                    return same_file_name(f.name, font.file);
                });
                if (it != c.files.end() && it->missing)
                    add(finding_kind::missing, assign_name + ":" + std::to_string(font.line) + ": " + font.file +
                                                   ", listed under device " + device_number_text(d.number) +
                                                   ", is not in " + c.folder);
            }
        for (const std::string &name : c.unlisted)
            add(finding_kind::unlisted, name + ": in " + c.folder + " but listed nowhere in " + assign_name);
    }

    // The faces of the fonts that load, each file once: by id, then face.
    struct face_entry {
        // An index into c.files. `face` points into the same collection, which stays unchanged
        // during the check.
        std::size_t file;
        const collection_face *face;
    };
    // Files that are missing or failed have no faces and so take no part from here on. The ordered
    // maps also settle the order of the findings and rows: by id, then by face key.
    std::map<std::int32_t, std::map<std::string, std::vector<face_entry>>> by_id;
    for (std::size_t i = 0; i < c.files.size(); ++i)
        for (const collection_face &face : c.files[i].faces)
            by_id[face.id][face_of(face.name)].push_back({i, &face});
    // A file with chained sections has several entries under one face, so each name is listed
    // once, in order of first appearance.
    const auto files_of = [&c](const std::vector<face_entry> &entries) {
        std::vector<std::string> names;
        for (const face_entry &e : entries)
            if (std::find(names.begin(), names.end(), c.files[e.file].name) == names.end())
                names.push_back(c.files[e.file].name);
        return names;
    };

    for (const auto &[id, faces] : by_id) {
        // The keys are compared, not the names: "Swiss 10" and "SWISS 12" under one id are one
        // face and raise nothing.
        if (faces.size() > 1) {
            std::string list;
            for (const auto &[key, entries] : faces)
                list += (list.empty() ? "" : "; ") + ("\"" + face_words(entries.front().face->name) + "\" in ") +
                        joined(files_of(entries));
            add(finding_kind::shared_id, "id " + std::to_string(id) + " names different faces: " + list);
        }
        for (const auto &[key, entries] : faces) {
            std::map<gem::byte_order, std::vector<face_entry>> orders;
            for (const face_entry &e : entries)
                orders[e.face->order].push_back(e);
            // GDOS reads each font in the order its flag names: worth a word, no fault.
            if (orders.size() > 1)
                result.notes.push_back(
                    "id " + std::to_string(id) + " (\"" + face_words(entries.front().face->name) +
                        "\") mixes byte orders: Motorola in " + joined(files_of(orders[gem::byte_order::motorola])) +
                        "; Intel in " + joined(files_of(orders[gem::byte_order::intel])));
        }
    }

    // One id and size twice among the fonts GDOS picks from together. A
    // device's fonts are those its line lists; a folder serves several
    // devices (a 10 point screen font at 90 dpi beside a 10 point printer
    // font at 300 dpi), so there a size is the same only in the same cell height.
    for (const collection_group &g : c.groups) {
        std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, std::vector<std::string>> sizes;
        // A font listed twice under one device has its index in the group twice; it must not be
        // counted as clashing with itself.
        std::set<std::size_t> seen;
        for (const std::size_t i : g.files) {
            if (!seen.insert(i).second)
                continue;
            // Within one file a size counts once, even if chained sections repeat it, so two names
            // under a key mean two different files.
            std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> own;
            for (const collection_face &face : c.files[i].faces) {
                // For a device the height is set to 0 in every key, so it plays no part. Two 10
                // point fonts of one id, 13 and 42 pixels high, clash under a device but have
                // separate keys in a folder.
                const std::tuple size{face.id, face.point, g.device ? 0 : face.cell_height};
                if (own.insert(size).second)
                    sizes[size].push_back(c.files[i].name);
            }
        }
        for (const auto &[size, names] : sizes)
            if (names.size() > 1)
                add(finding_kind::same_size,
                    "id " + std::to_string(std::get<0>(size)) + " at " + std::to_string(std::get<1>(size)) +
                        " point" +
                        (g.device ? std::string() : " and " + std::to_string(std::get<2>(size)) + " pixels high") +
                        " is in " +
                        std::to_string(names.size()) + " fonts" +
                        (g.device ? " of device " + device_number_text(g.device->number) : std::string()) + ": " +
                        joined(names));
    }

    // One face under several ids: GDOS takes it for several faces, each with
    // only some of the sizes (a family half written, or given a new id).
    std::map<std::string, std::map<std::int32_t, const std::vector<face_entry> *>> by_face;
    // The map holds pointers to the lists inside by_id, which must therefore not be changed from
    // here on. An empty key is left out, since names made only of sizes do not show that the fonts
    // share a face.
    for (const auto &[id, faces] : by_id)
        for (const auto &[key, entries] : faces)
            if (!key.empty())
                by_face[key][id] = &entries;
    for (const auto &[key, ids] : by_face)
        if (ids.size() > 1) {
            std::string list;
            for (const auto &[id, entries] : ids)
                list += (list.empty() ? "" : "; ") + ("id " + std::to_string(id) + " in ") + joined(files_of(*entries));
            add(finding_kind::split_face, "\"" + face_words(ids.begin()->second->front().face->name) +
                                              "\" is one face under " + std::to_string(ids.size()) + " ids: " + list);
        }

    if (dpi)
        for (const collection_file &f : c.files)
            for (const collection_face &face : f.faces) {
                // Only the vertical resolution matters for a height. At 90 dpi a 10 point font
                // passes with a cell of 13 pixels, which lies within 7 to 20, and is reported with
                // one of 42.
                const height_range fits = cell_heights_for(face.point, dpi->vertical);
                if (face.cell_height >= fits.least && face.cell_height <= fits.most)
                    continue;
                const std::string at = dpi->horizontal == dpi->vertical
                                           ? std::to_string(dpi->vertical) + " dpi"
                                           : std::to_string(dpi->vertical) + " dpi vertically";
                add(finding_kind::size_off_dpi, f.name + ": " + std::to_string(face.point) + " point at " + at +
                                                    " wants a cell " + std::to_string(fits.least) + " to " +
                                                    std::to_string(fits.most) + " pixels high; this one is " +
                                                    std::to_string(face.cell_height));
            }

    for (const auto &[id, faces] : by_id)
        for (const auto &[key, entries] : faces) {
            collection_row row;
            row.id = id;
            row.name = face_words(entries.front().face->name);
            std::set<gem::byte_order> orders;
            for (const face_entry &e : entries) {
                row.points.push_back(e.face->point);
                orders.insert(e.face->order);
            }
            // unique removes only neighbouring duplicates, so the sizes have to be sorted first.
            // Duplicates arise when several files hold the same size.
            std::sort(row.points.begin(), row.points.end());
            row.points.erase(std::unique(row.points.begin(), row.points.end()), row.points.end());
            // Each face in by_id has at least one entry, so `orders` is never empty here.
            row.order = orders.size() > 1 ? "both" : order_name(*orders.begin());
            row.files = files_of(entries);
            result.rows.push_back(std::move(row));
        }
    return result;
}

std::string collection_table(const std::vector<collection_row> &rows)
{
    std::vector<std::array<std::string, 5>> lines{{"id", "name", "sizes", "byte order", "files"}};
    for (const collection_row &r : rows) {
        std::vector<std::string> points;
        for (const std::int32_t p : r.points)
            points.push_back(std::to_string(p));
        lines.push_back({std::to_string(r.id), r.name.empty() ? "-" : r.name, joined(points), r.order, joined(r.files)});
    }
    // The heading is measured along with the rows. The last column gets no width, as nothing
    // follows it and padding would only leave trailing blanks.
    std::array<std::size_t, 5> width{};
    for (const auto &line : lines)
        for (std::size_t k = 0; k < 4; ++k)
            width[k] = std::max(width[k], line[k].size());
    std::string text;
    for (const auto &line : lines) {
        // Two blanks separate the columns: with a width of 3, "id" is followed by 3 - 2 + 2 = 3
        // blanks. No cell is longer than its column's width, so the unsigned subtraction cannot
        // wrap.
        for (std::size_t k = 0; k < 4; ++k)
            text += line[k] + std::string(width[k] - line[k].size() + 2, ' ');
        text += line[4] + "\n";
    }
    return text;
}

assign_sys assign_for_folder(const collection &c, const assign_device &device, std::optional<std::string> path)
{
    std::vector<const collection_file *> fonts;
    // Only fonts that loaded are listed. The test for faces is also what allows front() in the
    // sort below.
    for (const collection_file &f : c.files)
        if (f.failure.empty() && !f.missing && !f.faces.empty())
            fonts.push_back(&f);
    std::sort(fonts.begin(), fonts.end(), [](const collection_file *a, const collection_file *b) {
        const collection_face &x = a->faces.front(), &y = b->faces.front();
        // The file's first face decides its place: by id, then by size, so a family stands
        // together with its sizes rising. The name settles ties and keeps the order repeatable.
        return std::tie(x.id, x.point, a->name) < std::tie(y.id, y.point, b->name);
    });
    assign_sys out;
    out.path = std::move(path);
    assign_device d = device;
    d.fonts.clear();
    for (const collection_file *f : fonts)
        d.fonts.push_back({f->name, 0});
    out.devices.push_back(std::move(d));
    return out;
}

}  // namespace interchange
