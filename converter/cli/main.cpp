// tessor-cli: the converter's commands and the viewer's report and picture
// from a shell.
#include "Cli.h"
#include "Platform.h"

#include <string>
#include <vector>

int main(int argc, char **argv)
{
    // The arguments are taken byte for byte; file names are never re-encoded.
    const std::vector<std::string> args(argv, argv + argc);
    tessor::cli::Environment env;
    env.places = tessor::Places::Default(tessor::cli::ProgramDirectory());
    return tessor::cli::Run(args, env);
}
