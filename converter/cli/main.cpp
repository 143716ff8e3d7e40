// tessor-cli: the converter's commands and the viewer's report and picture
// from a shell.
#include "Cli.h"
#include "Platform.h"

#include "gem_limits.h"
#include "safe_write.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    // Stopped by Ctrl+C or kill, a command leaves no temporary file behind.
    gem::remove_temporaries_on_signals();
    try {
        const std::vector<std::string> args = tessor::cli::CommandLine(argc, argv);
        tessor::cli::Environment env;
        env.places = tessor::Places::Default(tessor::cli::ProgramDirectory());
        return tessor::cli::Run(args, env);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "tessor-cli: %s\n", gem::OUT_OF_MEMORY);
        return 1;
    }
}
