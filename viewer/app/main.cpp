// glyphvue: shows a GEM font's 16 x 16 character grid.
#include "startup.h"

#include "gem_limits.h"

#include <QApplication>

#include <cstdio>
#include <new>
#include <optional>
#include <string>

namespace {

int run_program(int argc, char **argv)
{
    // The one argument is read before Qt sees the command line, and Qt is
    // given none of it, so a font path is never taken for a Qt option.
    std::optional<std::string> arg;
    if (argc > 1)
        arg = argv[1];
    // Answered before Qt starts, so that they need no display.
    if (const std::optional<int> status = glyphvue::answer_info_option(arg, stdout))
        return *status;
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    glyphvue::startup_io io = glyphvue::qt_startup_io();
    return glyphvue::run(arg, io);
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        return run_program(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "glyphvue: %s\n", gem::OUT_OF_MEMORY);
        return 1;
    }
}
