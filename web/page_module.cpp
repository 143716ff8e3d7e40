// The page's face of the font library and tessor-cli's commands: bytes in,
// report text and pixels out. A font the page opens is kept as a file of the
// module's memory file system under its own name, so tessor-cli's commands
// read it as they read any file and word every message as they do; the
// pictures come from the viewer's grid pane and text layout. The page itself
// only translates events and paints what this hands it.
#include "Cli.h"

#include "charset_table.h"
#include "gem_loader.h"
#include "gem_sections.h"
#include "grid_pane.h"
#include "text_effects.h"
#include "text_layout.h"
#include "text_pane.h"
#include "utf8.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where opened files are kept: one folder, each file under its own name.
const std::string filesFolder = "/files/";

// The name a file is kept under: its own, unless that is no plain name.
std::string FileName(const std::string &name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return "font";
    return name;
}

// What a command printed on its two streams, and its exit status.
struct CommandOutput {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs `call` with an environment whose streams are caught in memory.
template <class Call>
CommandOutput Caught(const Call &call)
{
    char *outText = nullptr, *errText = nullptr;
    std::size_t outSize = 0, errSize = 0;
    tessor::cli::Environment env;
    env.out = open_memstream(&outText, &outSize);
    env.err = open_memstream(&errText, &errSize);
    CommandOutput result;
    result.status = call(env);
    std::fclose(env.out);
    std::fclose(env.err);
    result.out.assign(outText, outSize);
    result.err.assign(errText, errSize);
    std::free(outText);
    std::free(errText);
    return result;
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
    // A copy the page owns: the module's memory may move when it grows.
    emscripten::val view(emscripten::typed_memory_view(picture.rgba.size(), picture.rgba.data()));
    value.set("rgba", emscripten::val::global("Uint8ClampedArray").new_(view));
    return value;
}

// One opened font file: its report, its sections and their views.
class OpenedFont {
public:
    // Keeps `bytes` as the file `name` and loads it as tessor-cli does.
    OpenedFont(const std::string &name, const std::string &bytes)
        : path_(FileName(name))
    {
        std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        info_ = Caught([&](const tessor::cli::Environment &env) {
            return tessor::cli::Run({tessor::cli::programName, "info", path_}, env);
        });
        if (info_.status != 0)
            return;
        fonts_.push_back(std::make_unique<gem::loaded_font>());
        std::vector<std::uint8_t> gemFile;
        const CommandOutput load = Caught([&](const tessor::cli::Environment &env) {
            return tessor::cli::LoadFont(path_, env, *fonts_[0], &gemFile, &budget_);
        });
        if (load.status != 0) {
            fonts_.clear();
            return;
        }
        interchange::notes notes;
        try {
            for (interchange::gem_section &section :
                 interchange::further_sections(gemFile, *fonts_[0], path_, notes, &budget_))
                fonts_.push_back(std::make_unique<gem::loaded_font>(std::move(section.font)));
        } catch (const interchange::font_error &) {
            // info has named the problem; the first section is shown alone.
        }
        zoom_ = 3;
    }
    ~OpenedFont() { std::remove(path_.c_str()); }

    int status() const { return info_.status; }
    // The report as `tessor-cli info` prints it, and its messages.
    std::string report() const { return info_.out; }
    std::string messages() const { return info_.err; }
    int sections() const { return static_cast<int>(fonts_.size()); }
    std::string name(int section) const { return font(section).info.name; }

    int zoom() const { return zoom_; }
    void setZoom(int zoom) { zoom_ = zoom < 1 ? 1 : zoom; }
    // Zooms in or out by one step, as the viewer's Up and Down do, as far as
    // the canvas allows; returns whether the zoom changed.
    bool step(int section, bool in)
    {
        gem::grid_pane pane(font(section), zoom_, {});
        if (pane.act(in ? gem::grid_action::zoom_in : gem::grid_action::zoom_out) != gem::grid_pane::outcome::new_view)
            return false;
        if (!FitsCanvas(gem::layout_size(font(section).info, pane.view())))
            return false;
        zoom_ = pane.view().zoom;
        return true;
    }

    emscripten::val grid(int section, bool gridHidden) const
    {
        const gem::loaded_font &f = font(section);
        const gem::grid_view view{zoom_, gridHidden};
        return PictureValue(Painted(gem::layout_size(f.info, view),
                                    [&](const gem::grid_rect &rect, std::uint8_t *rgb, std::size_t stride) {
                                        gem::render_grid(f, view, rect, rgb, stride);
                                    }));
    }

    // The code of the cell under pixel (x, y) of the grid, or -1.
    int codeAt(int section, bool gridHidden, double x, double y) const
    {
        return gem::cell_at(font(section).info, {zoom_, gridHidden}, static_cast<std::int64_t>(x),
                            static_cast<std::int64_t>(y));
    }
    std::string cellText(int section, int code) const { return gem::cell_text(font(section), code); }

    // The text view's first sample: a pangram the font draws.
    std::string sample(int section) const
    {
        std::string utf8;
        for (const char32_t c : gem::first_sample(font(section), Charset()))
            gem::append_utf8(utf8, c);
        return utf8;
    }

    // `text` (UTF-8, '\n' between lines) as GEM draws it with `effects`.
    emscripten::val text(int section, const std::string &text, unsigned effects) const
    {
        std::u32string characters;
        for (std::size_t i = 0; i < text.size();) {
            // A byte of no valid sequence stands for U+FFFD, which no
            // charset has: it is drawn as a box.
            const std::optional<char32_t> c = gem::decode_utf8(text, i);
            if (!c)
                ++i;
            characters += c ? *c : U'\uFFFD';
        }
        const std::vector<std::int32_t> codes = gem::codes_of_text(characters, Charset());
        const gem::text_layout layout = gem::lay_out_text(font(section), codes, effects);
        emscripten::val value = PictureValue(Painted(gem::text_size(layout, zoom_),
                                                     [&](const gem::grid_rect &rect, std::uint8_t *rgb,
                                                         std::size_t stride) {
                                                         gem::render_text(layout, zoom_, rect, rgb, stride);
                                                     }));
        value.set("boxes", static_cast<double>(layout.boxes));
        return value;
    }

private:
    // The text view reads text through the Atari ST charset, as the viewers do.
    static const gem::charset &Charset() { return *gem::find_charset("atarist"); }
    const gem::loaded_font &font(int section) const
    {
        return *fonts_.at(static_cast<std::size_t>(section));
    }

    std::string path_;
    CommandOutput info_;
    gem::memory_budget budget_;
    std::vector<std::unique_ptr<gem::loaded_font>> fonts_;
    int zoom_ = 3;
};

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

// The first zoom on a display of `scale` device pixels per CSS pixel.
int StartZoom(double scale) { return gem::start_zoom(scale); }

// The commands run in the files' folder, so that their messages name each
// file as the user knows it.
struct FilesFolder {
    FilesFolder()
    {
        std::filesystem::create_directories(filesFolder);
        std::filesystem::current_path(filesFolder);
    }
} filesFolderMade;

}  // namespace

EMSCRIPTEN_BINDINGS(tessor_page)
{
    emscripten::class_<OpenedFont>("OpenedFont")
        .constructor<std::string, std::string>()
        .function("status", &OpenedFont::status)
        .function("report", &OpenedFont::report)
        .function("messages", &OpenedFont::messages)
        .function("sections", &OpenedFont::sections)
        .function("name", &OpenedFont::name)
        .function("zoom", &OpenedFont::zoom)
        .function("setZoom", &OpenedFont::setZoom)
        .function("step", &OpenedFont::step)
        .function("grid", &OpenedFont::grid)
        .function("codeAt", &OpenedFont::codeAt)
        .function("cellText", &OpenedFont::cellText)
        .function("sample", &OpenedFont::sample)
        .function("text", &OpenedFont::text);
    emscripten::function("effects", &Effects);
    emscripten::function("startZoom", &StartZoom);
}
