// Runs a program as a whole process, as a shell would, and collects what it
// leaves: its exit status and the bytes of its standard output and error.
// Arguments are UTF-8; on Windows they reach the program as UTF-16, the way
// a Windows shell passes them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;  // -1 when it could not be started or did not end normally
    std::string out, err;
};

// Runs `program` with `args` in `dir`, with no standard input. `env` holds
// NAME=VALUE settings added to the environment.
ProgramRun RunProgram(const std::filesystem::path &program, const std::vector<std::string> &args,
                      const std::filesystem::path &dir, const std::vector<std::string> &env = {});
