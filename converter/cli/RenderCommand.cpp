#include "Command.h"

#include <limits>

namespace tessor::cli {

namespace {

const Option zoomOption{"zoom", true};
const Option noGridOption{"no-grid", false};
const char *const renderUsage = "tessor-cli render FONT OUT.png [--zoom N] [--no-grid]";

}  // namespace

Command RenderCommand()
{
    return {"render", renderUsage,
            "write the font's character grid as the viewer shows it, as a PNG\n"
            "            (zoom 3 and the grid on unless told otherwise)",
            2, {&zoomOption, &noGridOption},
            [](const Parsed &args, const Environment &env) {
                long long zoom = 3;
                if (args.isSet(zoomOption)) {
                    const auto value = WholeNumber(args.value(zoomOption), 1);
                    if (!value || *value > std::numeric_limits<int>::max())
                        return UsageError(env, "--zoom takes a whole number of 1 or more", renderUsage);
                    zoom = *value;
                }
                return Render(args.file(0), args.file(1), static_cast<int>(zoom), args.isSet(noGridOption), env);
            },
            FontHint("render")};
}

}  // namespace tessor::cli
