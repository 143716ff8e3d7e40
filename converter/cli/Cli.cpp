#include "Cli.h"
#include "Command.h"

#include "Title.h"

#include <CLI/CLI.hpp>

#include <optional>

#ifndef TESSOR_VERSION
#define TESSOR_VERSION ""
#endif

namespace tessor::cli {

namespace {

const char *const helpEnd =
    "\n"
    "File names are used as given; no extension is added.\n"
    "Exit status, the same for every command:\n"
    "  0  done\n"
    "  1  the content of a file was refused (not a font or table of the kind the\n"
    "     command takes, a template that cannot serve, a title too long), or\n"
    "     check found a fault in the collection\n"
    "  2  wrong usage (unknown option, missing argument, an output that is an input)\n"
    "  3  a file could not be opened, read or written (a missing file too)\n"
    "Use tessor-cli COMMAND --help for one command's usage and options.\n";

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

namespace {

const std::vector<Command> &Commands()
{
    static const std::vector<Command> commands{
        InfoCommand(),     RenderCommand(), Xkr2GdosCommand(), Gdos2XkrCommand(),
        Kbd2TblCommand(),  Tbl2KbdCommand(), ExportCommand(),  ImportCommand(),
        CheckCommand(),    SetCommand(),     AssignCommand(),
        Src2TblCommand(),  Tbl2SrcCommand(),  KbdPictureCommand(), Xkb2TblCommand(),
    };
    return commands;
}

// Every command's usage lines under "Usage:", then --help and --version.
void PrintUsages(std::FILE *to)
{
    std::string text = "Usage:\n";
    for (const Command &command : Commands()) {
        std::string usage = command.usage;
        for (std::size_t at = 0; (at = usage.find("\n       ", at)) != std::string::npos; at += 3)
            usage.replace(at, 8, "\n  ");
        text += "  " + usage + "\n";
    }
    text += "  tessor-cli --help | --version\n";
    std::fputs(text.c_str(), to);
}

}  // namespace

int UsageError(const Environment &env, const std::string &problem, const char *usage)
{
    std::fprintf(env.err, "%s: %s\n", programName, problem.c_str());
    if (usage)
        std::fprintf(env.err, "Usage: %s\n", usage);
    else
        PrintUsages(env.err);
    std::fflush(env.err);
    return exitUsage;
}

namespace {

int Help(const Environment &env)
{
    PrintUsages(env.out);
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
