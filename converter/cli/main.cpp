// tessor-cli: the converter's commands and the viewer's report and picture
// from a shell.
#include "Cli.h"

#include <QCoreApplication>
#include <QFile>

#include <string>
#include <vector>

int main(int argc, char **argv)
{
    // The arguments are read before Qt sees the command line, byte for byte,
    // and Qt gets none of them. A core application only: no window system is
    // needed or contacted.
    const std::vector<std::string> args(argv, argv + argc);
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);

    tessor::cli::Environment env;
    env.places = tessor::Places::Default(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    return tessor::cli::Run(args, env);
}
