/*
 * Runs info, export or import over a list of fonts and folds the single results into one worst
 * status. ExportEach and ImportEach make the folder, derive one output name per input and hand
 * both lists to EachInto, which keeps them parallel by index. There each font is converted into a
 * shared batch, and the batch is committed once after the last font. One font that fails does not
 * stop the others.
 */
#include "Batch.h"

#include "ByteFiles.h"
#include "Checks.h"
#include "Cli.h"
#include "Interchange.h"
#include "Reasons.h"
#include "file_system.h"
#include "font_files.h"
#include "safe_write.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace tessor::cli {

namespace {

void Hint(const FontHintFn &hint, const std::string &font, int status, const Environment &env)
{
    // Only a refused font earns a hint, not one that could not be read. The test of hint itself is
    // needed because ImportEach passes nullptr, and calling an empty std::function throws.
    if (status != exitRefused || !hint)
        return;
    if (const std::string line = hint(font); !line.empty())
        Say(env.err, line);
}

// The file in `folder` of each input's name with `extension`.
std::vector<std::string> OutputsIn(const std::string &folder, const std::vector<std::string> &inputs,
                                   const std::string &extension)
{
    // back() needs a folder name that is not empty. Both "out" and "out/" lead to "out/NAME.fnt"
    // for the extension "fnt".
    const bool slash = folder.back() == '/' || folder.back() == '\\';
    std::vector<std::string> outputs;
    for (const std::string &input : inputs)
        outputs.push_back(folder + (slash ? "" : "/") + FontNameOfFile(input) + "." + extension);
    return outputs;
}

// Runs `one` on each input with its output, after checking every output
// against every input and every other output (a font written must never
// replace one still to be read). The outputs are written together at the
// end: the line "IN: wrote OUT" for each written.
int EachInto(const std::vector<std::string> &inputs, const std::vector<std::string> &outputs,
             const Environment &env, const FontHintFn &hint,
             const std::function<int(const std::string &in, const std::string &out, gem::safe_write_batch &)> &one)
{
    // Inputs of the same name from different folders, such as a/X and b/X, map to one output and
    // end the call here, before any font is converted. The last argument makes the message name
    // the two inputs.
    if (const int status = CheckDistinct(inputs, outputs, env, true))
        return status;
    gem::safe_write_batch batch;
    // Indexes of the inputs that succeeded, in the order they joined the batch, so results[k]
    // belongs to input staged[k]. If input 1 of 0, 1, 2 is refused, staged is {0, 2} and
    // results[1] speaks for input 2. This holds only while each exitDone from one adds exactly one
    // file to the batch.
    std::vector<std::size_t> staged;
    int worst = exitDone;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const int status = one(inputs[i], outputs[i], batch);
        if (status == exitDone)
            staged.push_back(i);
        Hint(hint, inputs[i], status, env);
        worst = WorseStatus(worst, status);
    }
    const std::vector<int> results = batch.commit();
    for (std::size_t k = 0; k < staged.size(); ++k) {
        const std::size_t i = staged[k];
        // Each result is an errno value, with 0 for a file that was written. A failure here still
        // raises the status of a font that converted well.
        if (const int err = results[k]) {
            Say(env.err, outputs[i] + ": " + FailureText(IoErrorFromErrno(err)));
            worst = WorseStatus(worst, exitIoError);
        } else {
            std::fprintf(env.out, "%s: wrote %s\n", inputs[i].c_str(), outputs[i].c_str());
        }
    }
    std::fflush(env.out);
    return worst;
}

}  // namespace

int InfoEach(const std::vector<std::string> &fonts, const Environment &env, const FontHintFn &hint)
{
    int worst = exitDone;
    for (const std::string &font : fonts) {
        const int status = Info(font, env, true);
        Hint(hint, font, status, env);
        worst = WorseStatus(worst, status);
    }
    return worst;
}

std::string MakeFolderProblem(const std::string &folder)
{
    const std::filesystem::path path = gem::path_from_utf8(folder);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return {};
    std::filesystem::create_directories(path, ec);
    // The folder is looked up again because the absence of an error alone is not taken as proof
    // that it exists.
    if (!ec && std::filesystem::is_directory(path, ec))
        return {};
    // With ec clear the name exists as something else, hence ENOTDIR. default_error_condition
    // turns a system's own code into the portable errno value where there is one, and a zero falls
    // back to EIO.
    const int err = ec ? ec.default_error_condition().value() : ENOTDIR;
    return folder + ": " + gem::error_text(err ? err : EIO);
}

int MakeFolder(const std::string &folder, const Environment &env)
{
    const std::string problem = MakeFolderProblem(folder);
    if (problem.empty())
        return exitDone;
    Say(env.err, problem);
    return exitIoError;
}

bool IsFolderName(const std::string &out)
{
    std::error_code ec;
    // A trailing slash is enough, even for a folder that does not exist yet. The ec overload makes
    // a failed lookup answer false instead of throwing.
    return (!out.empty() && (out.back() == '/' || out.back() == '\\')) ||
           std::filesystem::is_directory(gem::path_from_utf8(out), ec);
}

int ExportEach(const std::vector<std::string> &fonts, const std::string &folder, const ExportRequest &base,
               const Environment &env, const FontHintFn &hint)
{
    // The request is checked before MakeFolder, so a wrong option leaves no new folder behind.
    if (const int status = Told(CheckExport(base, true), env, exportUsage))
        return status;
    if (const int status = MakeFolder(folder, env))
        return status;
    return EachInto(fonts, OutputsIn(folder, fonts, base.format), env, hint,
                    [&](const std::string &font, const std::string &out, gem::safe_write_batch &batch) {
                        ExportRequest request = base;
                        request.font = font;
                        request.out = out;
                        request.notesNameTheFont = true;
                        // Points at the batch local to EachInto, so the request must not outlive
                        // this call.
                        request.batch = &batch;
                        return Export(request, env);
                    });
}

int ImportEach(const std::vector<std::string> &inputs, const std::string &folder, const ImportRequest &base,
               const Environment &env)
{
    if (const int status = MakeFolder(folder, env))
        return status;
    return EachInto(inputs, OutputsIn(folder, inputs, "fnt"), env, nullptr,
                    [&](const std::string &in, const std::string &out, gem::safe_write_batch &batch) {
                        ImportRequest request = base;
                        request.in = in;
                        request.out = out;
                        request.notesNameTheFont = true;
                        request.batch = &batch;
                        return Import(request, env);
                    });
}

}  // namespace tessor::cli
