#include "Cli.h"
#include "Interchange.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>

#ifndef TESSOR_VERSION
#define TESSOR_VERSION ""
#endif

namespace tessor::cli {

namespace {

const char *const usageText =
    "Usage:\n"
    "  tessor-cli info FONT\n"
    "  tessor-cli render FONT OUT.png [--zoom N] [--no-grid]\n"
    "  tessor-cli xkr2gdos XKR OUT [--title TEXT] [--template FILE]\n"
    "  tessor-cli gdos2xkr GDOS OUT\n"
    "  tessor-cli kbd2tbl KBD [--english OUT.tbl] [--russian OUT.tbl]\n"
    "  tessor-cli tbl2kbd ENGLISH.tbl RUSSIAN.tbl OUT.kbd\n"
    "  tessor-cli export FONT OUT.bdf|OUT.psf [--format bdf|psf]\n"
    "  tessor-cli import IN OUT.fnt [--to gdos|xkr] [--intel] [--title TEXT]\n"
    "  tessor-cli --help | --version\n";

const char *const helpText =
    "\n"
    "Commands:\n"
    "  info      print the font's metrics report\n"
    "  render    write the font's character grid as the viewer shows it, as a PNG\n"
    "            (zoom 3 and the grid on unless told otherwise)\n"
    "  xkr2gdos  XKR font to GDOS font; the title defaults to that of the font's size,\n"
    "            the template 08.qtv is looked for in the current directory, the\n"
    "            program's directory and the installed data directory\n"
    "  gdos2xkr  GDOS font to XKR font\n"
    "  kbd2tbl   XKR keyboard file to MiNT tables; a table not named is not written\n"
    "  tbl2kbd   MiNT tables to XKR keyboard file\n"
    "  export    GDOS or XKR font to BDF (X11, FreeType) or PSF (Linux console); the\n"
    "            format follows OUT's extension unless --format says\n"
    "  import    BDF or PSF font to GDOS font (Motorola order unless --intel) or,\n"
    "            --to xkr, to XKR font (6x6, 8x8 or 8x16 and monospaced only)\n"
    "\n"
    "File names are used as given; no extension is added.\n"
    "Exit status: 0 done, 1 input refused or font not loaded, 2 wrong usage, 3 I/O error.\n";

// Options with their values, as each command takes them.
const QCommandLineOption zoomOption(QStringLiteral("zoom"), {}, QStringLiteral("N"));
const QCommandLineOption noGridOption(QStringLiteral("no-grid"));
const QCommandLineOption titleOption(QStringLiteral("title"), {}, QStringLiteral("TEXT"));
const QCommandLineOption templateOption(QStringLiteral("template"), {}, QStringLiteral("FILE"));
const QCommandLineOption englishOption(QStringLiteral("english"), {}, QStringLiteral("OUT.tbl"));
const QCommandLineOption russianOption(QStringLiteral("russian"), {}, QStringLiteral("OUT.tbl"));
const QCommandLineOption formatOption(QStringLiteral("format"), {}, QStringLiteral("bdf|psf"));
const QCommandLineOption toOption(QStringLiteral("to"), {}, QStringLiteral("gdos|xkr"));
const QCommandLineOption intelOption(QStringLiteral("intel"));
const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});

// Arguments pass through Qt as Latin-1, one character per byte, so every
// file name comes back byte for byte whatever its encoding.
QString Decode(const std::string &arg)
{
    return QString::fromLatin1(arg.data(), static_cast<qsizetype>(arg.size()));
}

std::string Bytes(const QString &value)
{
    return value.toLatin1().toStdString();
}

// A command's arguments after the parser has checked them.
struct Parsed {
    const QCommandLineParser &parser;
    QStringList files;
    std::string file(qsizetype i) const { return Bytes(files[i]); }
    std::string value(const QCommandLineOption &option) const { return Bytes(parser.value(option)); }
};

struct Command {
    const char *name;
    const char *usage;  // its usage line
    qsizetype files;    // positional arguments
    std::vector<const QCommandLineOption *> options;
    std::function<int(const Parsed &, const Environment &)> run;
};

int Help(const Environment &env)
{
    std::fputs(usageText, env.out);
    std::fputs(helpText, env.out);
    std::fflush(env.out);
    return exitDone;
}

int RunZoomed(const Parsed &args, const Environment &env, const char *usage)
{
    int zoom = 3;
    if (args.parser.isSet(zoomOption)) {
        bool ok = false;
        zoom = args.parser.value(zoomOption).toInt(&ok);
        if (!ok || zoom < 1)
            return UsageError(env, "--zoom takes a whole number of 1 or more", usage);
    }
    return Render(args.file(0), args.file(1), zoom, args.parser.isSet(noGridOption), env);
}

const std::vector<Command> &Commands()
{
    static const std::vector<Command> commands{
        {"info", "tessor-cli info FONT", 1, {},
         [](const Parsed &args, const Environment &env) { return Info(args.file(0), env); }},
        {"render", "tessor-cli render FONT OUT.png [--zoom N] [--no-grid]", 2, {&zoomOption, &noGridOption},
         [](const Parsed &args, const Environment &env) {
             return RunZoomed(args, env, "tessor-cli render FONT OUT.png [--zoom N] [--no-grid]");
         }},
        {"xkr2gdos", "tessor-cli xkr2gdos XKR OUT [--title TEXT] [--template FILE]", 2, {&titleOption, &templateOption},
         [](const Parsed &args, const Environment &env) {
             Conversion c;
             c.handler = &FontMain::btnXKR2GDOSClick;
             c.answers = {{DialogId::OpenDialog1, args.file(0)}, {DialogId::SaveDialog1, args.file(1)}};
             if (args.parser.isSet(titleOption)) {
                 // The title is text: decoded from the terminal's encoding.
                 const QString title = QString::fromLocal8Bit(args.parser.value(titleOption).toLatin1());
                 c.title = std::u16string(reinterpret_cast<const char16_t *>(title.utf16()),
                                          static_cast<std::size_t>(title.size()));
             }
             c.templateFile = args.value(templateOption);
             return Convert(c, env);
         }},
        {"gdos2xkr", "tessor-cli gdos2xkr GDOS OUT", 2, {},
         [](const Parsed &args, const Environment &env) {
             Conversion c;
             c.handler = &FontMain::btnGDOS2XKRClick;
             c.answers = {{DialogId::OpenDialog1, args.file(0)}, {DialogId::SaveDialog1, args.file(1)}};
             return Convert(c, env);
         }},
        {"kbd2tbl", "tessor-cli kbd2tbl KBD [--english OUT.tbl] [--russian OUT.tbl]", 1, {&englishOption, &russianOption},
         [](const Parsed &args, const Environment &env) {
             Conversion c;
             c.handler = &FontMain::btnKbdToTblClick;
             c.answers = {{DialogId::OpenDialog1, args.file(0)}};
             // A table that is not named is a cancelled save dialog.
             if (args.parser.isSet(englishOption))
                 c.answers[DialogId::SaveDialog1] = args.value(englishOption);
             if (args.parser.isSet(russianOption))
                 c.answers[DialogId::SaveDialog2] = args.value(russianOption);
             return Convert(c, env);
         }},
        {"tbl2kbd", "tessor-cli tbl2kbd ENGLISH.tbl RUSSIAN.tbl OUT.kbd", 3, {},
         [](const Parsed &args, const Environment &env) {
             Conversion c;
             c.handler = &FontMain::btnMiNTToXKRClick;
             c.answers = {{DialogId::OpenDialog1, args.file(0)},
                          {DialogId::OpenDialog2, args.file(1)},
                          {DialogId::SaveDialog1, args.file(2)}};
             return Convert(c, env);
         }},
        {"export", exportUsage, 2, {&formatOption},
         [](const Parsed &args, const Environment &env) {
             return Export({args.file(0), args.file(1), args.value(formatOption)}, env);
         }},
        {"import", importUsage, 2, {&toOption, &intelOption, &titleOption},
         [](const Parsed &args, const Environment &env) {
             ImportRequest request;
             request.in = args.file(0);
             request.out = args.file(1);
             if (args.parser.isSet(toOption))
                 request.to = args.value(toOption);
             request.intel = args.parser.isSet(intelOption);
             if (args.parser.isSet(titleOption))
                 request.title = args.value(titleOption);
             return Import(request, env);
         }},
    };
    return commands;
}

}  // namespace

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

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption);
    for (const QCommandLineOption *option : command->options)
        parser.addOption(*option);
    QStringList list{Decode(args[0])};
    for (std::size_t i = 2; i < args.size(); ++i)
        list << Decode(args[i]);
    if (!parser.parse(list))
        return UsageError(env, parser.errorText().toStdString(), command->usage);
    if (parser.isSet(helpOption))
        return Help(env);

    const QStringList files = parser.positionalArguments();
    if (files.size() < command->files)
        return UsageError(env, "missing arguments", command->usage);
    if (files.size() > command->files)
        return UsageError(env, "too many arguments", command->usage);
    return command->run(Parsed{parser, files}, env);
}

}  // namespace tessor::cli
