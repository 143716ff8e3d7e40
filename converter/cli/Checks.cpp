#include "Checks.h"

#include "ByteFiles.h"
#include "Reasons.h"
#include "Layouts.h"
#include "file_system.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tessor::cli {

namespace {

// Why `name` cannot be read as a file; empty when it can be. Its first byte
// is read, so that a file that opens but cannot be read (or cannot be
// opened) fails here, in the same words and with the same status for every
// command, before any command judges its size or content.
std::string NotARegularFile(const std::string &name)
{
    std::error_code ec;
    const fs::file_status status = fs::status(gem::path_from_utf8(name), ec);
    if (!fs::exists(status))
        return gem::error_text(ec && ec.value() != ENOENT ? ec.value() : ENOENT);
    if (fs::is_directory(status))
        return gem::error_text(EISDIR);
    if (!fs::is_regular_file(status))
        return "not a regular file";
    errno = 0;
    const gem::file_handle file(gem::open_file(name, "rb"));
    if (!file)
        return gem::error_text(errno ? errno : EIO);
    errno = 0;
    if (std::fgetc(file.get()) == EOF && std::ferror(file.get()))
        return gem::error_text(errno ? errno : EIO);
    return {};
}

// Why the template `name` cannot serve, naming the block at fault; empty
// when it can. A file that cannot be read gives the system's reason.
std::string TemplateProblem(const std::string &name)
{
    std::vector<std::uint8_t> templ;
    try {
        templ = ReadByteFile(name, templateSize);
    } catch (const CommandError &error) {
        return FailureText(error);
    }
    return TemplateBlocksProblem(templ);
}

}  // namespace

std::string TemplateBlocksProblem(std::span<const std::uint8_t> templ)
{
    for (std::size_t k = 0; k < xkrKinds.size(); ++k) {
        const XkrKind &kind = xkrKinds[k];
        if (const std::string problem = TemplateBlockProblem(templ, kind); !problem.empty())
            return "block " + std::to_string(k) + " (bytes " + std::to_string(kind.templateBlock) + " to " +
                   std::to_string(kind.templateBlock + templateBlockSize - 1) + ", for " +
                   std::to_string(kind.cellWidth) + "x" + std::to_string(kind.cellHeight) + " fonts): " + problem;
    }
    return {};
}

std::uintmax_t NonZeroTail(const std::string &file, std::uintmax_t from)
{
    const gem::file_handle f(gem::open_file(file, "rb"));
    if (!f)
        return 0;
    std::uintmax_t offset = 0, count = 0;
    bool nonZero = false;
    unsigned char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0; offset += n)
        for (std::size_t i = 0; i < n; ++i)
            if (offset + i >= from) {
                ++count;
                nonZero = nonZero || buffer[i] != 0;
            }
    return nonZero ? count : 0;
}

int CheckFiles(const CommandFiles &files, const Environment &env)
{
    for (const std::string &input : files.inputs)
        if (!files.checkInputs)
            break;
        else if (const std::string problem = NotARegularFile(input); !problem.empty()) {
            Say(env.err, input + ": " + problem);
            return exitIoError;
        }

    if (!files.templateFile.empty()) {
        if (const std::string problem = NotARegularFile(files.templateFile); !problem.empty()) {
            Say(env.err, "template " + files.templateFile + ": " + problem);
            return exitIoError;
        }
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(gem::path_from_utf8(files.templateFile), ec);
        if (!ec && size < templateSize) {
            Say(env.err, "template " + files.templateFile + ": not a template (" + std::to_string(size) + " bytes, " +
                   std::to_string(templateSize) + " or more needed)");
            return exitRefused;
        }
        if (const std::string problem = TemplateProblem(files.templateFile); !problem.empty()) {
            Say(env.err, "template " + files.templateFile + ": " + problem);
            return problem.starts_with("block") ? exitRefused : exitIoError;
        }
    }

    // Windows refuses to open a folder for writing as a denied access; the
    // same mistake reads the same on every system.
    for (const std::string &output : files.outputs) {
        std::error_code ec;
        if (fs::is_directory(gem::path_from_utf8(output), ec)) {
            Say(env.err, output + ": " + gem::error_text(EISDIR));
            return exitIoError;
        }
    }

    std::vector<std::string> read = files.inputs;
    if (!files.templateFile.empty())
        read.push_back(files.templateFile);
    return CheckDistinct(read, files.outputs, env);
}

int CheckDistinct(const std::vector<std::string> &inputs, const std::vector<std::string> &outputs,
                  const Environment &env, bool outputPerInput)
{
    // Each name is looked up once: a batch compares hundreds with each other.
    const auto keysOf = [](const std::vector<std::string> &names) {
        std::vector<gem::file_key> keys;
        for (const std::string &name : names)
            keys.push_back(gem::key_of(gem::path_from_utf8(name)));
        return keys;
    };
    const std::vector<gem::file_key> in = keysOf(inputs), out = keysOf(outputs);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = 0; j < inputs.size(); ++j)
            if (gem::same_file(out[i], in[j])) {
                Say(env.err, outputs[i] + " is the same file as the input " + inputs[j] + "; nothing written");
                return exitUsage;
            }
        for (std::size_t j = 0; j < i; ++j)
            if (gem::same_file(out[i], out[j])) {
                Say(env.err, outputPerInput ? inputs[j] + " and " + inputs[i] + " would both be written to " +
                                                  outputs[i] + "; nothing written"
                                            : outputs[i] + " and " + outputs[j] + " are the same file; nothing written");
                return exitUsage;
            }
    }
    return exitDone;
}

}  // namespace tessor::cli
