// The page's face of the cores: bytes in; reports, pictures and files out.
// Every file the page opens is kept in a folder of its own in the module's
// memory file system, under its own name, and the commands run in that
// folder, so that they read it as they read any file and word every message
// about it as they do. The pictures come from the viewer's grid and text
// layout. The page itself only translates events and paints what this
// hands it.
#include "Cli.h"
#include "FontJobs.h"
#include "KeyPicture.h"
#include "zip_archive.h"

#include "charset_table.h"
#include "font_files.h"
#include "font_sections.h"
#include "gem_loader.h"
#include "grid_pane.h"
#include "text_effects.h"
#include "text_layout.h"
#include "text_pane.h"
#include "utf8.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The name a file is kept under: its own, unless that is no plain name.
std::string FileName(const std::string &name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return "font";
    return name;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool EndsWith(const std::string &name, const std::string &ext)
{
    return name.size() >= ext.size() && Lower(name.substr(name.size() - ext.size())) == ext;
}

// A folder of the memory file system of its own, gone with it.
class Folder {
public:
    Folder()
    {
        static int made = 0;
        path_ = "/files/" + std::to_string(++made);
        fs::create_directories(path_);
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    const std::string &path() const { return path_; }
    // An empty folder `sub` in it, for a command's output.
    void make(const std::string &sub) const
    {
        std::error_code ec;
        fs::remove_all(path_ + "/" + sub, ec);
        fs::create_directories(path_ + "/" + sub);
    }

    void put(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(path_ + "/" + name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string get(const std::string &name) const
    {
        std::ifstream in(path_ + "/" + name, std::ios::binary | std::ios::ate);
        std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }
private:
    std::string path_;
};

// What a command printed on its two streams, and its exit status.
struct CommandOutput {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs tessor-cli with `args` in `folder`, its streams caught in memory.
CommandOutput Command(const Folder &folder, std::vector<std::string> args)
{
    args.insert(args.begin(), tessor::cli::programName);
    char *outText = nullptr, *errText = nullptr;
    std::size_t outSize = 0, errSize = 0;
    tessor::cli::Environment env;
    env.out = open_memstream(&outText, &outSize);
    env.err = open_memstream(&errText, &errSize);
    fs::current_path(folder.path());
    CommandOutput result;
    result.status = tessor::cli::Run(args, env);
    fs::current_path("/");
    std::fclose(env.out);
    std::fclose(env.err);
    result.out.assign(outText, outSize);
    result.err.assign(errText, errSize);
    std::free(outText);
    std::free(errText);
    return result;
}

emscripten::val Bytes(const std::string &bytes)
{
    // A copy the page owns: the module's memory may move when it grows.
    emscripten::val view(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const std::uint8_t *>(bytes.data())));
    return emscripten::val::global("Uint8Array").new_(view);
}

// The lines of a command's messages but for its "wrote" lines: the page
// hands files over instead of writing them.
std::string Messages(const std::string &err)
{
    std::string out;
    for (std::size_t at = 0; at < err.size();) {
        std::size_t end = err.find('\n', at);
        end = end == std::string::npos ? err.size() : end + 1;
        if (err.compare(at, 6, "wrote ") != 0)
            out += err.substr(at, end - at);
        at = end;
    }
    return out;
}

// A command's outcome for the page: its status, its messages, what it
// printed, and the files it wrote into `written` (a folder of its folder),
// each by its name; the folder is emptied.
emscripten::val Outcome(const CommandOutput &run, const Folder &folder, const std::string &written = "")
{
    emscripten::val value = emscripten::val::object();
    value.set("status", run.status);
    value.set("messages", Messages(run.err));
    value.set("output", run.out);
    emscripten::val list = emscripten::val::array();
    const fs::path where = folder.path() + "/" + written;
    std::error_code ec;
    if (!written.empty() && fs::is_directory(where, ec)) {
        std::vector<std::string> names;
        for (const fs::directory_entry &e : fs::directory_iterator(where))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const std::string &name : run.status == 0 ? names : std::vector<std::string>{}) {
            emscripten::val file = emscripten::val::object();
            file.set("name", name);
            file.set("bytes", Bytes(folder.get(written + "/" + name)));
            list.call<void>("push", file);
        }
        fs::remove_all(where, ec);
    }
    value.set("files", list);
    return value;
}

// A font job's outcome for the page, worded as tessor-cli words it: the
// loader's warnings, then the notes of a job done or why it failed; the
// files it made, each by name; the ASSIGN.SYS for GDOS fonts made.
emscripten::val JobOutcome(const tessor::JobResult &result)
{
    const std::string program = std::string(tessor::cli::programName) + ": ";
    std::string messages;
    for (const std::string &line : result.warnings)
        messages += line;
    if (result.ok())
        for (const std::string &note : result.notes)
            messages += program + "note: " + note + "\n";
    else
        messages += program + result.message + "\n";
    emscripten::val value = emscripten::val::object();
    value.set("status", result.status);
    value.set("messages", messages);
    emscripten::val list = emscripten::val::array();
    for (const tessor::JobFile &made : result.ok() ? result.files : std::vector<tessor::JobFile>{}) {
        emscripten::val file = emscripten::val::object();
        file.set("name", made.name);
        file.set("bytes", Bytes(std::string(made.bytes.begin(), made.bytes.end())));
        list.call<void>("push", file);
    }
    value.set("files", list);
    value.set("assign", result.ok() ? result.assign : std::string());
    return value;
}

// A picture as the canvas takes it: RGBA, row after row.
struct Picture {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// A canvas larger than this a side, or than this many pixels, is refused by
// some browsers; zoom stops before a picture passes it.
constexpr std::int64_t canvasSide = 16384;
constexpr std::int64_t canvasPixels = std::int64_t{1} << 26;

bool FitsCanvas(gem::grid_size size)
{
    return size.width <= canvasSide && size.height <= canvasSide && size.width * size.height <= canvasPixels;
}

template <class Paint>
Picture Painted(gem::grid_size size, const Paint &paint)
{
    Picture picture;
    if (size.width <= 0 || size.height <= 0 || !FitsCanvas(size))
        return picture;
    picture.width = size.width;
    picture.height = size.height;
    const auto stride = static_cast<std::size_t>(size.width) * 3;
    std::vector<std::uint8_t> rgb(stride * static_cast<std::size_t>(size.height));
    paint(gem::grid_rect{0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)},
          rgb.data(), stride);
    picture.rgba.resize(rgb.size() / 3 * 4);
    for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
        picture.rgba[j] = rgb[i];
        picture.rgba[j + 1] = rgb[i + 1];
        picture.rgba[j + 2] = rgb[i + 2];
        picture.rgba[j + 3] = 255;
    }
    return picture;
}

emscripten::val PictureValue(const Picture &picture)
{
    emscripten::val value = emscripten::val::object();
    value.set("width", static_cast<double>(picture.width));
    value.set("height", static_cast<double>(picture.height));
    emscripten::val view(emscripten::typed_memory_view(picture.rgba.size(), picture.rgba.data()));
    value.set("rgba", emscripten::val::global("Uint8ClampedArray").new_(view));
    return value;
}

// What an opened file is to the page, which decides what it shows.
enum class Kind { gemFont, importable, keyboard, listing, unknown };

const char *KindName(Kind kind)
{
    switch (kind) {
    case Kind::gemFont: return "font";
    case Kind::importable: return "import";
    case Kind::keyboard: return "keyboard";
    case Kind::listing: return "assign";
    case Kind::unknown: break;
    }
    return "unknown";
}

// Whether the bytes are a font drawn at chosen sizes (by FreeType), gzipped
// or not.
bool Drawn(std::span<const std::uint8_t> bytes, const std::string &name)
{
    try {
        return interchange::is_rasterised_font(bytes) ||
               (interchange::is_gzip(bytes) &&
                interchange::is_rasterised_font(interchange::gunzip_start(bytes, 16, name)));
    } catch (const interchange::font_error &) {
        return false;
    }
}

// Whether the bytes are a font `import` takes: one drawn at chosen sizes,
// or a bitmap font of a format the interchange reads.
bool Importable(std::span<const std::uint8_t> bytes, const std::string &name)
{
    if (Drawn(bytes, name))
        return true;
    try {
        interchange::notes notes;
        gem::memory_budget budget;
        interchange::read_font(bytes, name, 0, notes, &budget);
        return true;
    } catch (const interchange::font_error &) {
        return false;
    }
}

// One file the page opened: a GEM or XKR font (its report, grid and text),
// a font to import, a keyboard table or an ASSIGN.SYS.
class OpenedFile {
public:
    OpenedFile(const std::string &name, const std::string &bytes)
        : name_(FileName(name)), bytes_(bytes.begin(), bytes.end())
    {
        folder_.put(name_, bytes);
        if (EndsWith(name_, ".tbl") || EndsWith(name_, ".src") || EndsWith(name_, ".kbd")) {
            kind_ = Kind::keyboard;
            return;
        }
        if (Lower(name_) == "assign.sys") {
            kind_ = Kind::listing;
            return;
        }
        // A font drawn at chosen sizes is told by its first bytes; a bitmap
        // font to import only by what `info` makes of it.
        if (Drawn(Contents(), name_)) {
            kind_ = Kind::importable;
            return;
        }
        info_ = Command(folder_, {"info", name_});
        if (info_.status != 0) {
            if (Importable(Contents(), name_)) {
                kind_ = Kind::importable;
                info_ = {};
            }
            return;
        }
        kind_ = Kind::gemFont;
        // info has said whatever the loader says of the file.
        const gem::warning_sink quiet{tessor::cli::programName, [](const std::string &) {}};
        loaded_ = tessor::LoadGemOrXkr(bytes_, name_, {}, quiet, font_, &budget_) == 0;
        if (loaded_ && !tessor::IsXkrFont(bytes_))
            gem::add_further_sections(bytes_, font_, &budget_);
    }

    std::string kind() const { return KindName(kind_); }
    std::string name() const { return name_; }
    int status() const { return info_.status; }
    // The report as `tessor-cli info` prints it, and its messages.
    std::string report() const { return info_.out; }
    std::string messages() const { return info_.err; }
    emscripten::val bytes() const { return Bytes(std::string(bytes_.begin(), bytes_.end())); }

    // --- a GEM or XKR font: the viewer's grid and text -----------------------
    int zoom() const { return zoom_; }
    void setZoom(int zoom) { zoom_ = zoom < 1 ? 1 : zoom; }
    // Zooms in or out by one step, as the viewer's Up and Down do, as far as
    // the canvas allows; returns whether the zoom changed.
    bool step(bool in)
    {
        if (!loaded_)
            return false;
        gem::grid_pane pane(font_, zoom_, {});
        if (pane.act(in ? gem::grid_action::zoom_in : gem::grid_action::zoom_out) != gem::grid_pane::outcome::new_view)
            return false;
        if (!FitsCanvas(gem::layout_size(font_.info, pane.view())))
            return false;
        zoom_ = pane.view().zoom;
        return true;
    }
    // Every code of every section, each from the section that holds it.
    emscripten::val grid(bool gridHidden) const
    {
        if (!loaded_)
            return PictureValue({});
        const gem::grid_view view{zoom_, gridHidden};
        return PictureValue(Painted(gem::layout_size(font_.info, view),
                                    [&](const gem::grid_rect &rect, std::uint8_t *rgb, std::size_t stride) {
                                        gem::render_grid(font_, view, rect, rgb, stride);
                                    }));
    }
    // The code of the cell under pixel (x, y) of the grid, or -1.
    int codeAt(bool gridHidden, double x, double y) const
    {
        if (!loaded_)
            return -1;
        return gem::cell_at(font_.info, {zoom_, gridHidden}, static_cast<std::int64_t>(x),
                            static_cast<std::int64_t>(y));
    }
    std::string cellText(int code) const { return loaded_ ? gem::cell_text(font_, code) : std::string(); }
    // The text view's first sample: a pangram the font draws.
    std::string sample() const
    {
        std::string utf8;
        if (loaded_)
            for (const char32_t c : gem::first_sample(font_, Charset()))
                gem::append_utf8(utf8, c);
        return utf8;
    }
    // `text` (UTF-8, '\n' between lines) as GEM draws it with `effects`.
    emscripten::val text(const std::string &text, unsigned effects) const
    {
        if (!loaded_)
            return PictureValue({});
        std::u32string characters;
        for (std::size_t i = 0; i < text.size();) {
            // A byte of no valid sequence stands for U+FFFD, which no
            // charset has: it is drawn as the font's '?'.
            const std::optional<char32_t> c = gem::decode_utf8(text, i);
            if (!c)
                ++i;
            characters += c ? *c : U'\uFFFD';
        }
        const std::vector<std::int32_t> codes = gem::codes_of_text(characters, Charset());
        const gem::text_layout layout = gem::lay_out_text(font_, codes, effects);
        emscripten::val value = PictureValue(Painted(
            gem::text_size(layout, zoom_), [&](const gem::grid_rect &rect, std::uint8_t *rgb, std::size_t stride) {
                gem::render_text(layout, zoom_, rect, rgb, stride);
            }));
        value.set("boxes", static_cast<double>(layout.boxes));
        return value;
    }

    // The font in another format, as `export` writes it: {status,
    // messages, files: [{name, bytes}]}. `time` (seconds since 1970) dates
    // an OTB, TrueType or WOFF2 font.
    emscripten::val exportAs(const std::string &format, const std::string &charset, double time) const
    {
        tessor::ExportJob job;
        job.font = name_;
        job.bytes = bytes_;
        job.out = Stem() + "." + format;
        job.format = format;
        job.charset = charset;
        job.time = static_cast<std::int64_t>(time);
        return JobOutcome(tessor::ExportFont(job));
    }

    // Tessor's own conversion of the font, by what it becomes: "XKR font"
    // for a GDOS font, "GDOS font" for an XKR font; empty for no font.
    std::string conversion() const
    {
        if (kind_ != Kind::gemFont || !loaded_)
            return {};
        return tessor::IsXkrFont(bytes_) ? "GDOS font" : "XKR font";
    }
    // The font converted as `gdos2xkr` or `xkr2gdos` converts it (the XKR
    // font's GDOS header from the template built into the module):
    // {status, messages, files: [{name, bytes}]}.
    emscripten::val convert() const
    {
        const bool xkr = tessor::IsXkrFont(bytes_);
        const std::string out = "converted/" + Stem() + (xkr ? "-gdos.fnt" : "-xkr.fnt");
        folder_.make("converted");
        return Outcome(Command(folder_, {xkr ? "xkr2gdos" : "gdos2xkr", name_, out}), folder_, "converted");
    }

    // --- a font to import ----------------------------------------------------
    // Whether the font is drawn at sizes the user chooses (an outline font),
    // rather than a bitmap font of its own sizes.
    bool drawn() const { return Drawn(Contents(), name_); }
    // The GDOS fonts `import` makes of it with `options` ({points, height,
    // dpi, id, threshold, hinting, charset, title}, each a text as the
    // command takes it, empty for its default): {status, messages,
    // files: [{name, bytes}], assign: the ASSIGN.SYS for them}. A font drawn
    // at chosen sizes gives a family, its files named as in a folder.
    emscripten::val importAs(const emscripten::val &options) const
    {
        tessor::ImportJob job;
        job.in = name_;
        job.bytes = bytes_;
        job.toFolder = drawn();
        job.out = job.toFolder ? std::string("./") : GdosFile();
        const auto option = [&](const char *name) -> std::optional<std::string> {
            const emscripten::val value = options[name];
            if (value.isUndefined() || value.isNull() || value.as<std::string>().empty())
                return std::nullopt;
            return value.as<std::string>();
        };
        job.points = option("points");
        job.height = option("height");
        job.dpi = option("dpi");
        job.id = option("id");
        job.threshold = option("threshold");
        job.hinting = option("hinting");
        job.title = option("title");
        job.charset = option("charset").value_or(job.charset);
        return JobOutcome(tessor::ImportFont(job));
    }

    // --- a keyboard table ----------------------------------------------------
    // The table's picture as an SVG document, all layers or `layer` alone
    // (a name `kbd-picture --layer` takes; empty for all).
    emscripten::val picture(const std::string &layer) const
    {
        std::string table = name_;
        folder_.make("picture");
        if (EndsWith(name_, ".src")) {
            table = "picture/compiled.tbl";
            const CommandOutput run = Command(folder_, {"src2tbl", name_, table});
            if (run.status != 0)
                return Outcome(run, folder_, "picture");
        }
        std::vector<std::string> args{"kbd-picture", table, "picture/picture.svg"};
        if (!layer.empty()) {
            args.push_back("--layer");
            args.push_back(layer);
        }
        const CommandOutput run = Command(folder_, args);
        const std::string svg = run.status == 0 ? folder_.get("picture/picture.svg") : std::string();
        emscripten::val value = Outcome(run, folder_, "picture");
        value.set("svg", svg);
        return value;
    }
    // The table in the forms it converts to: a source gives its table, a
    // table or an XKR keyboard file its source (and an XKR file its
    // English table).
    emscripten::val conversions() const
    {
        const std::string stem = "converted/" + Stem();
        folder_.make("converted");
        CommandOutput run = EndsWith(name_, ".src") ? Command(folder_, {"src2tbl", name_, stem + ".tbl"})
                                                    : Command(folder_, {"tbl2src", name_, stem + ".src"});
        if (run.status == 0 && EndsWith(name_, ".kbd")) {
            const CommandOutput table = Command(folder_, {"kbd2tbl", name_, "--english", stem + ".tbl"});
            run.status = table.status;
            run.err += table.err;
        }
        return Outcome(run, folder_, "converted");
    }

private:
    const std::vector<std::uint8_t> &Contents() const { return bytes_; }
    // The file's name without its extension (all of a name that is only one).
    std::string Stem() const
    {
        const std::string stem = name_.substr(0, name_.find_last_of('.'));
        return stem.empty() ? name_ : stem;
    }
    // The text view reads text through the Atari ST charset, as the viewers do.
    static const gem::charset &Charset() { return *gem::find_charset("atarist"); }
    // The GDOS file a bitmap font is imported into: its own name's stem,
    // cut to eight letters, upper case, with ".FNT".
    std::string GdosFile() const
    {
        std::string stem;
        for (const char c : name_.substr(0, name_.find('.')))
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
                stem += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return (stem.empty() ? std::string("FONT") : stem.substr(0, 8)) + ".FNT";
    }

    std::string name_;
    std::vector<std::uint8_t> bytes_;  // the file's bytes, also kept in the folder for the commands
    Folder folder_;
    Kind kind_ = Kind::unknown;
    CommandOutput info_;
    gem::memory_budget budget_;
    gem::loaded_font font_;
    bool loaded_ = false;
    int zoom_ = 3;
};

// The collection check of several files (GEM fonts and at most one
// ASSIGN.SYS), each {name, bytes}: {status, messages, output} as
// `tessor-cli check` prints them for a folder holding them, or for the
// ASSIGN.SYS among them.
emscripten::val CheckCollection(const emscripten::val &files, const std::string &dpi)
{
    Folder folder;
    std::string listing;
    for (unsigned i = 0; i < files["length"].as<unsigned>(); ++i) {
        const std::string name = FileName(files[i]["name"].as<std::string>());
        folder.put(name, files[i]["bytes"].as<std::string>());
        if (Lower(name) == "assign.sys")
            listing = name;
    }
    std::vector<std::string> args{"check", listing.empty() ? "." : listing};
    if (!dpi.empty()) {
        args.push_back("--dpi");
        args.push_back(dpi);
    }
    return Outcome(Command(folder, args), folder);
}

// Files as one zip archive, each {name, bytes}.
emscripten::val Zip(const emscripten::val &files)
{
    std::vector<page::zip_entry> entries;
    for (unsigned i = 0; i < files["length"].as<unsigned>(); ++i) {
        const std::string bytes = files[i]["bytes"].as<std::string>();
        entries.push_back({files[i]["name"].as<std::string>(), std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    }
    const std::vector<std::uint8_t> zip = page::zip_archive(entries);
    return Bytes(std::string(zip.begin(), zip.end()));
}

// GEM's text effects, by their bits and names, for the page's switches.
emscripten::val Effects()
{
    emscripten::val list = emscripten::val::array();
    for (const gem::effect_name &e : gem::EFFECT_NAMES) {
        emscripten::val item = emscripten::val::object();
        item.set("bit", static_cast<unsigned>(e.effect));
        item.set("name", std::string(e.name));
        list.call<void>("push", item);
    }
    return list;
}

template <class Names>
emscripten::val List(const Names &names)
{
    emscripten::val list = emscripten::val::array();
    for (const auto &name : names)
        list.call<void>("push", std::string(name));
    return list;
}

// The formats `export` writes and the charsets every command takes.
emscripten::val Formats() { return List(interchange::format_names()); }
emscripten::val Charsets() { return List(gem::charset_names()); }

// The device resolutions offered by name: the screens' dpi GDOS screen
// fonts are commonly made for, and the printers' from their makers' data.
emscripten::val Resolutions()
{
    struct Named {
        const char *name;
        const char *dpi;
    };
    static const Named named[] = {
        {"Screen, square pixels (ST high, TT, Falcon)", "90"},
        {"ST medium screen (pixels twice as high)", "90x45"},
        {"Laser printer (SLM804, SLM605, LaserJet)", "300"},
    };
    emscripten::val list = emscripten::val::array();
    for (const Named &n : named) {
        emscripten::val item = emscripten::val::object();
        item.set("name", std::string(n.name));
        item.set("dpi", std::string(n.dpi));
        list.call<void>("push", item);
    }
    return list;
}

// The layers `kbd-picture --layer` names.
emscripten::val Layers()
{
    std::vector<std::string> names;
    std::string_view all = tessor::layerNames;
    while (!all.empty()) {
        const std::size_t comma = all.find(", ");
        names.emplace_back(all.substr(0, comma));
        all = comma == std::string_view::npos ? std::string_view() : all.substr(comma + 2);
    }
    return List(names);
}

// The first zoom on a display of `scale` device pixels per CSS pixel.
int StartZoom(double scale) { return gem::start_zoom(scale); }

}  // namespace

EMSCRIPTEN_BINDINGS(tessor_page)
{
    emscripten::class_<OpenedFile>("OpenedFile")
        .constructor<std::string, std::string>()
        .function("kind", &OpenedFile::kind)
        .function("name", &OpenedFile::name)
        .function("status", &OpenedFile::status)
        .function("report", &OpenedFile::report)
        .function("messages", &OpenedFile::messages)
        .function("bytes", &OpenedFile::bytes)
        .function("zoom", &OpenedFile::zoom)
        .function("setZoom", &OpenedFile::setZoom)
        .function("step", &OpenedFile::step)
        .function("grid", &OpenedFile::grid)
        .function("codeAt", &OpenedFile::codeAt)
        .function("cellText", &OpenedFile::cellText)
        .function("sample", &OpenedFile::sample)
        .function("text", &OpenedFile::text)
        .function("exportAs", &OpenedFile::exportAs)
        .function("conversion", &OpenedFile::conversion)
        .function("convert", &OpenedFile::convert)
        .function("drawn", &OpenedFile::drawn)
        .function("importAs", &OpenedFile::importAs)
        .function("picture", &OpenedFile::picture)
        .function("conversions", &OpenedFile::conversions);
    emscripten::function("checkCollection", &CheckCollection);
    emscripten::function("zip", &Zip);
    emscripten::function("effects", &Effects);
    emscripten::function("formats", &Formats);
    emscripten::function("charsets", &Charsets);
    emscripten::function("resolutions", &Resolutions);
    emscripten::function("layers", &Layers);
    emscripten::function("startZoom", &StartZoom);
}
