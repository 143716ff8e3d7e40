#include "Cli.h"
#include "Batch.h"
#include "Interchange.h"

#include "ByteFiles.h"
#include "Checks.h"
#include "Layouts.h"
#include "Reasons.h"
#include "Title.h"
#include "file_system.h"
#include "gem_loader.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>

#ifndef TESSOR_VERSION
#define TESSOR_VERSION ""
#endif

namespace tessor::cli {

namespace {

const char *const usageText =
    "Usage:\n"
    "  tessor-cli info FONT [FONT...]\n"
    "  tessor-cli render FONT OUT.png [--zoom N] [--no-grid]\n"
    "  tessor-cli xkr2gdos XKR OUT [--title TEXT] [--template FILE]\n"
    "  tessor-cli gdos2xkr GDOS OUT\n"
    "  tessor-cli kbd2tbl KBD [--english OUT.tbl] [--russian OUT.tbl]\n"
    "  tessor-cli tbl2kbd ENGLISH.tbl RUSSIAN.tbl OUT.kbd\n"
    "  tessor-cli export FONT OUT.bdf|OUT.psf|OUT.fnt|OUT.fon|OUT.otb|OUT.ttf|OUT.woff2\n"
    "                   [--format bdf|psf|fnt|fon|otb|ttf|woff2] [--charset NAME]\n"
    "  tessor-cli export FONT... DIR/ --format bdf|psf|fnt|fon|otb|ttf|woff2 [--charset NAME]\n"
    "  tessor-cli import IN OUT.fnt [--to gdos|xkr] [--intel|--motorola] [--title TEXT]\n"
    "                   [--charset NAME] [--first N] [--last M] [--index N]\n"
    "  tessor-cli --help | --version\n";

const char *const helpEnd =
    "\n"
    "File names are used as given; no extension is added.\n"
    "Exit status, the same for every command:\n"
    "  0  done\n"
    "  1  the content of a file was refused (not a font or table of the kind the\n"
    "     command takes, a template that cannot serve, a title too long)\n"
    "  2  wrong usage (unknown option, missing argument, an output that is an input)\n"
    "  3  a file could not be opened, read or written (a missing file too)\n"
    "Use tessor-cli COMMAND --help for one command's usage and options.\n";

// An option of a command: a value it takes (--zoom N, --zoom=N) or a switch.
struct Option {
    const char *name;  // without the leading dashes
    bool takesValue;
};

const Option zoomOption{"zoom", true};
const Option noGridOption{"no-grid", false};
const Option titleOption{"title", true};
const Option templateOption{"template", true};
const Option englishOption{"english", true};
const Option russianOption{"russian", true};
const Option formatOption{"format", true};
const Option toOption{"to", true};
const Option intelOption{"intel", false};
const Option motorolaOption{"motorola", false};
const Option charsetOption{"charset", true};
const Option firstOption{"first", true};
const Option lastOption{"last", true};
const Option indexOption{"index", true};

// A command's arguments after the parser has checked them: the files, byte
// for byte, and the options given, each with its last value.
struct Parsed {
    std::vector<std::string> files;
    std::map<std::string, std::string> options;

    const std::string &file(std::size_t i) const { return files[i]; }
    bool isSet(const Option &option) const { return options.count(option.name) != 0; }
    std::string value(const Option &option) const
    {
        const auto it = options.find(option.name);
        return it == options.end() ? std::string() : it->second;
    }
};

// One subcommand: everything about it is in its entry of Commands().
struct Command {
    const char *name;
    const char *usage;   // its usage line
    const char *about;   // what it does, lines indented by 12 spaces after the first
    std::size_t files;   // positional arguments
    std::vector<const Option *> options;
    std::function<int(const Parsed &, const Environment &)> run;
    // When the command refused the content of its input: one line saying
    // what the command takes and what to use instead; empty when the input
    // was of the right kind (a title or template was refused).
    std::function<std::string(const Parsed &)> hint = {};
    bool severalFiles = false;  // takes more positional arguments than `files`
};

}  // namespace

void Say(std::FILE *err, const std::string &text)
{
    std::string line = std::string(programName) + ": ";
    line.reserve(line.size() + text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line += text[i];
    }
    line += '\n';
    std::fputs(line.c_str(), err);
    std::fflush(err);
}

int UsageError(const Environment &env, const std::string &problem, const char *usage)
{
    std::fprintf(env.err, "%s: %s\n", programName, problem.c_str());
    if (usage)
        std::fprintf(env.err, "Usage: %s\n", usage);
    else
        std::fputs(usageText, env.err);
    std::fflush(env.err);
    return exitUsage;
}

namespace {

const std::vector<Command> &Commands();

int Help(const Environment &env)
{
    std::fputs(usageText, env.out);
    std::fputs("\nCommands:\n", env.out);
    for (const Command &command : Commands())
        std::fprintf(env.out, "  %-9s %s\n", command.name, command.about);
    std::fputs(helpEnd, env.out);
    std::fflush(env.out);
    return exitDone;
}

// `tessor-cli COMMAND --help`: that command's usage and what it does.
int CommandHelp(const Command &command, const Environment &env)
{
    std::fprintf(env.out, "Usage: %s\n\n  %s %s\n", command.usage, command.name, command.about);
    std::fputs(helpEnd, env.out);
    std::fflush(env.out);
    return exitDone;
}

// A note naming the title characters that a GEM title cannot hold: it
// keeps one byte per character, the low byte of its UTF-16 code unit, so
// only Latin-1 comes through unchanged.
void NoteTitleCharacters(const std::string &utf8, const Environment &env)
{
    const std::u16string title = FromUtf8(utf8).substr(0, titleLimit);
    std::string list;
    for (std::size_t i = 0; i < title.size(); ++i) {
        if (title[i] <= 0xFF)
            continue;
        std::size_t units = 1;
        char32_t code = title[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < title.size()) {
            code = 0x10000 + ((code - 0xD800) << 10) + (title[i + 1] - 0xDC00u);
            units = 2;
        }
        char text[48];
        std::snprintf(text, sizeof text, " (U+%04X) as ", static_cast<unsigned>(code));
        list += (list.empty() ? "\"" : ", \"") + ToUtf8(title.substr(i, units)) + "\"" + text;
        for (std::size_t k = 0; k < units; ++k) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "%s0x%02X", k ? " " : "", TitleByteOfChar(title[i + k]));
            list += byte;
        }
        i += units - 1;
    }
    if (!list.empty())
        Say(env.err, "note: --title: a GEM title holds Latin-1 characters only; stored as their low bytes: " + list);
}

// "gdos2xkr takes ...; NAME has N bytes: use `export`"-style lines.
std::string HasBytes(const std::string &file)
{
    return file + " has " + SizeText(file) + " bytes";
}

// Whether `file` loads as a GEM font, tried quietly.
bool IsGemFont(const std::string &file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(gem::path_from_utf8(file), ec))
        return false;
    gem::loaded_font font;
    return gem::load_font_path(file, gem::warning_sink{}, font) == 0;
}

std::string XkrFontHint(const Parsed &args)
{
    const std::string &file = args.file(0);
    const std::int32_t size = GetFileSize(file);
    const XkrKind *kind = XkrKindOfSize(size);
    if (kind) {
        std::vector<std::uint8_t> bytes;
        try {
            bytes = ReadByteFile(file, static_cast<std::size_t>(size));
        } catch (const CommandError &) {
        }
        if (HasCrLfTrailer(bytes, size))
            return {};
    }
    const std::string takes = "xkr2gdos takes XKR fonts of 1,154, 2,050 or 4,098 bytes ending in CR LF; " + HasBytes(file);
    if (kind)
        return takes + " but does not end in CR LF";
    return takes + (IsGemFont(file) ? ": it is a GEM font already: use `gdos2xkr` or `export`"
                                    : ": use `import` for BDF and PSF fonts");
}

std::string GdosFontHint(const Parsed &args)
{
    return "gdos2xkr takes 256-character GDOS fonts of 1,754, 2,650 or 4,698 bytes; " + HasBytes(args.file(0)) +
           ": use `export`";
}

std::string KeyboardFileHint(const Parsed &args)
{
    const std::string &file = args.file(0);
    const std::int32_t size = GetFileSize(file);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadByteFile(file, static_cast<std::size_t>(std::max(size, 0)));
    } catch (const CommandError &) {
    }
    if (size == xkrKbdBareSize || size == xkrKbdRussianSize || (size == xkrKbdSize && HasCrLfTrailer(bytes, size)))
        return {};
    return "kbd2tbl takes XKR keyboard files of 770 bytes ending in CR LF, of 768 or of 384 bytes; " + HasBytes(file) +
           (size == xkrKbdSize ? " but does not end in CR LF" : MintFormOf(bytes) ? ": it is a MiNT table: use `tbl2kbd`" : "");
}

std::string TableHint(const Parsed &args)
{
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string &file = args.file(i);
        std::vector<std::uint8_t> table;
        try {
            table = ReadByteFile(file, mintReadLimit);
        } catch (const CommandError &) {
            continue;
        }
        const MintForm *form = MintFormOf(table);
        if (form && table.size() >= form->keyMapsEnd())
            continue;
        return "tbl2kbd takes MiNT keyboard tables that start with 0x2771, 0x2772 or 0x2773 and hold three key maps; " +
               HasBytes(file) + (IsXkrKbdSize(GetFileSize(file)) ? ": use `kbd2tbl` for XKR keyboard files" : "");
    }
    return {};
}

// For the font commands: a file that is no GEM or XKR font.
FontHintFn FontFileHint(const char *command)
{
    return [command](const std::string &file) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(gem::path_from_utf8(file), ec) || IsGemFont(file))
            return std::string();
        return std::string(command) + " takes GEM fonts (GDOS fonts) and XKR fonts: use `import` for BDF and PSF fonts";
    };
}

std::function<std::string(const Parsed &)> FontHint(const char *command)
{
    return [hint = FontFileHint(command)](const Parsed &args) { return hint(args.file(0)); };
}

int RunZoomed(const Parsed &args, const Environment &env, const char *usage)
{
    int zoom = 3;
    if (args.isSet(zoomOption)) {
        const std::string text = args.value(zoomOption);
        const char *end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, zoom);
        if (text.empty() || error != std::errc() || stop != end || zoom < 1)
            return UsageError(env, "--zoom takes a whole number of 1 or more", usage);
    }
    return Render(args.file(0), args.file(1), zoom, args.isSet(noGridOption), env);
}

// Where the key maps of the MiNT table `path` end; the command has checked it.
std::uintmax_t MintKeyMapsEnd(const std::string &path)
{
    const MintForm *form = MintFormOf(ReadByteFile(path, 2));
    return form ? form->keyMapsEnd() : mintWrittenForm.keyMapsEnd();
}

const char *const kbd2tblUsage = "tessor-cli kbd2tbl KBD [--english OUT.tbl] [--russian OUT.tbl]";

const std::vector<Command> &Commands()
{
    static const std::vector<Command> commands{
        {"info", "tessor-cli info FONT [FONT...]",
         "print the font's metrics report, then its code range, byte order, flags and size;\n"
         "            of several fonts, each in turn",
         1, {},
         [](const Parsed &args, const Environment &env) {
             if (args.files.size() == 1)
                 return Info(args.file(0), env);
             return InfoEach(args.files, env, FontFileHint("info"));
         },
         FontHint("info"), true},
        {"render", "tessor-cli render FONT OUT.png [--zoom N] [--no-grid]",
         "write the font's character grid as the viewer shows it, as a PNG\n"
         "            (zoom 3 and the grid on unless told otherwise)",
         2, {&zoomOption, &noGridOption},
         [](const Parsed &args, const Environment &env) {
             return RunZoomed(args, env, "tessor-cli render FONT OUT.png [--zoom N] [--no-grid]");
         }, FontHint("render")},
        {"xkr2gdos", "tessor-cli xkr2gdos XKR OUT [--title TEXT] [--template FILE]",
         "XKR font to GDOS font; the title defaults to that of the font's size,\n"
         "            the template 08.qtv is looked for in the current directory, the\n"
         "            program's directory and the installed data directory",
         2, {&titleOption, &templateOption},
         [](const Parsed &args, const Environment &env) {
             std::optional<std::u16string> title;
             if (args.isSet(titleOption))
                 title = FromUtf8(args.value(titleOption));
             const int status = MakeGdosFont(args.file(0), args.file(1), title, args.value(templateOption), env);
             if (status == exitDone && title)
                 NoteTitleCharacters(args.value(titleOption), env);
             return status;
         }, XkrFontHint},
        {"gdos2xkr", "tessor-cli gdos2xkr GDOS OUT", "GDOS font to XKR font", 2, {},
         [](const Parsed &args, const Environment &env) { return MakeXkrFont(args.file(0), args.file(1), env); },
         GdosFontHint},
        {"kbd2tbl", kbd2tblUsage, "XKR keyboard file to MiNT tables; a table not named is not written",
         1, {&englishOption, &russianOption},
         [](const Parsed &args, const Environment &env) {
             if (!args.isSet(englishOption) && !args.isSet(russianOption))
                 return UsageError(env, "name a table to write: --english, --russian or both", kbd2tblUsage);
             return SplitKeyboard(args.file(0), args.value(englishOption), args.value(russianOption), env);
         }, KeyboardFileHint},
        {"tbl2kbd", "tessor-cli tbl2kbd ENGLISH.tbl RUSSIAN.tbl OUT.kbd",
         "MiNT tables (of any of the three forms) to XKR keyboard file", 3, {},
         [](const Parsed &args, const Environment &env) {
             const int status = JoinTables(args.file(0), args.file(1), args.file(2), env);
             // A keyboard file keeps the three key maps only: say what else
             // the tables held (dead keys and other extensions).
             if (status == exitDone)
                 for (const std::string &table : {args.file(0), args.file(1)})
                     if (const std::uintmax_t lost = NonZeroTail(table, MintKeyMapsEnd(table)))
                         std::fprintf(env.err, "%s: note: %s: %ju bytes after the key maps are not carried over\n",
                                      programName, table.c_str(), lost);
             return status;
         }, TableHint},
        {"export", exportUsage,
         "GDOS or XKR font to BDF (X11, FreeType), PSF (Linux console),\n"
         "            Windows .FNT or .FON, OTB (bitmap OpenType for Pango), or TTF and\n"
         "            WOFF2 (outlines that trace the pixels, for everything else); the\n"
         "            format follows OUT's extension unless --format says (.bdf in\n"
         "            Unicode, .psf with a Unicode table); --charset NAME says which\n"
         "            character each code is: atarist (the default), iso8859-1 ...\n"
         "            iso8859-16, cp437, cp850, cp866, cp1250, cp1251, cp1252, koi8-r,\n"
         "            koi8-u, or none (codes stay numbers); several fonts go into the\n"
         "            folder DIR, each named as its font with the extension of --format",
         2, {&formatOption, &charsetOption},
         [](const Parsed &args, const Environment &env) {
             ExportRequest request{args.file(0), args.files.back(), args.value(formatOption)};
             if (args.isSet(charsetOption))
                 request.charset = args.value(charsetOption);
             if (args.files.size() == 2 && !IsFolderName(request.out))
                 return Export(request, env);
             if (!IsFolderName(request.out))
                 return UsageError(env, "to export several fonts, name a folder last", exportUsage);
             return ExportEach({args.files.begin(), args.files.end() - 1}, request.out, request, env,
                               FontFileHint("export"));
         },
         FontHint("export"), true},
        {"import", importUsage,
         "BDF, PSF (also gzipped) or Windows .FNT or .FON font to GDOS font\n"
         "            (in the byte order ATARI_GEM_FLAGS records, else Motorola's, unless\n"
         "            --intel or --motorola) or, --to xkr, to XKR font (6x6, 8x8 or 8x16\n"
         "            and monospaced only); the glyphs land on the codes of their\n"
         "            characters in --charset NAME (atarist by default); --first and\n"
         "            --last take a range of codes; --index N picks font N of a .FON\n"
         "            (from 1)",
         2,
         {&toOption, &intelOption, &motorolaOption, &titleOption, &charsetOption, &firstOption, &lastOption,
          &indexOption},
         [](const Parsed &args, const Environment &env) {
             ImportRequest request;
             request.in = args.file(0);
             request.out = args.file(1);
             if (args.isSet(toOption))
                 request.to = args.value(toOption);
             request.intel = args.isSet(intelOption);
             request.motorola = args.isSet(motorolaOption);
             if (args.isSet(titleOption))
                 request.title = args.value(titleOption);
             if (args.isSet(charsetOption))
                 request.charset = args.value(charsetOption);
             if (args.isSet(firstOption))
                 request.first = args.value(firstOption);
             if (args.isSet(lastOption))
                 request.last = args.value(lastOption);
             if (args.isSet(indexOption)) {
                 const std::string text = args.value(indexOption);
                 std::size_t index = 0;
                 const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), index);
                 if (text.empty() || error != std::errc() || stop != text.data() + text.size() || index < 1)
                     return UsageError(env, "--index takes a whole number of 1 or more", importUsage);
                 request.index = index - 1;
             }
             const int status = Import(request, env);
             if (status == exitDone && request.title && request.to == "gdos")
                 NoteTitleCharacters(*request.title, env);
             return status;
         }},
    };
    return commands;
}

// The name of an unknown option as the user wrote it, without its dashes
// and its "=value".
std::string OptionName(const std::string &arg)
{
    const std::size_t start = arg.find_first_not_of('-');
    if (start == std::string::npos)
        return arg;
    return arg.substr(start, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - start);
}

// Parses a command's arguments (those after its name) with CLI11. Returns
// the problem's text when they do not fit the command; `help` is set when
// they ask for help.
std::optional<std::string> Parse(const Command &command, const std::vector<std::string> &args, Parsed &parsed, bool &help)
{
    CLI::App app;
    // Options are --name and -x only: on Windows CLI11 would also take /x,
    // and so a rooted path such as /fonts/a.fnt.
    app.allow_windows_style_options(false);
    app.set_help_flag();
    bool helpAsked = false;
    app.add_flag("-h,--help", helpAsked);
    app.add_option("files", parsed.files);
    std::map<std::string, std::string> values;
    std::map<std::string, bool> switches;
    std::vector<std::pair<const Option *, CLI::Option *>> added;
    for (const Option *option : command.options) {
        const std::string flag = std::string("--") + option->name;
        CLI::Option *o = option->takesValue
                             ? app.add_option(flag, values[option->name])->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                             : app.add_flag(flag, switches[option->name]);
        added.emplace_back(option, o);
    }

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ExtrasError &) {
        std::vector<std::string> unknown;
        for (const std::string &extra : app.remaining())
            if (extra.size() > 1 && extra[0] == '-')
                unknown.push_back(OptionName(extra));
        if (unknown.size() == 1)
            return "Unknown option '" + unknown.front() + "'.";
        std::string list;
        for (const std::string &name : unknown)
            list += (list.empty() ? "" : ", ") + name;
        return "Unknown options: " + list + ".";
    } catch (const CLI::ParseError &error) {
        // An option that takes a value is last, with none after it.
        if (!args.empty() && error.get_name() == "ArgumentMismatch")
            return "Missing value after '" + args.back() + "'.";
        return std::string(error.what());
    }
    help = helpAsked;
    for (const auto &[option, o] : added)
        if (o->count() > 0)
            parsed.options[option->name] = option->takesValue ? values[option->name] : std::string();
    return std::nullopt;
}

}  // namespace

int Run(const std::vector<std::string> &args, const Environment &env)
{
    if (args.size() < 2)
        return UsageError(env, "no command given", nullptr);
    const std::string &name = args[1];
    if (name == "--help" || name == "-h")
        return Help(env);
    if (name == "--version") {
        std::fprintf(env.out, "%s %s\n", programName, TESSOR_VERSION);
        std::fflush(env.out);
        return exitDone;
    }

    const Command *command = nullptr;
    for (const Command &c : Commands())
        if (name == c.name)
            command = &c;
    if (!command)
        return UsageError(env, "unknown command \"" + name + "\"", nullptr);

    Parsed parsed;
    bool help = false;
    if (const auto problem = Parse(*command, {args.begin() + 2, args.end()}, parsed, help))
        return UsageError(env, *problem, command->usage);
    if (help)
        return CommandHelp(*command, env);

    if (parsed.files.size() < command->files)
        return UsageError(env, "missing arguments", command->usage);
    if (parsed.files.size() > command->files && !command->severalFiles)
        return UsageError(env, "too many arguments", command->usage);
    // A title is text in the terminal's encoding, UTF-8; bytes that are no
    // UTF-8 would reach the font as some other title.
    if (parsed.isSet(titleOption) && !Utf16OfUtf8(parsed.value(titleOption)))
        return UsageError(env, "--title is not valid UTF-8", command->usage);
    const int status = command->run(parsed, env);
    // A call over several files gives each refused one its hint itself.
    if (status == exitRefused && command->hint && parsed.files.size() == command->files)
        if (const std::string hint = command->hint(parsed); !hint.empty())
            Say(env.err, hint);
    return status;
}

}  // namespace tessor::cli
