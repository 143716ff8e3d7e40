/*
 * Turns a folder of GEM fonts into ASSIGN.SYS text on env.out, while notes and errors go to
 * env.err. The lambda in AssignCommand settles the device and the path first, so a bad --device
 * ends the call before the folder is read. Assign then reads the folder, drops the fonts it cannot
 * list, and only after that builds the text.
 */
#include "Command.h"

#include "Reasons.h"
#include "file_system.h"
#include "gdos_collection.h"

namespace tessor::cli {

namespace {

const Option deviceOption{"device", true};
const Option pathOption{"path", true};
constexpr const char *assignUsage = "tessor-cli assign DIR [--device \"NN[flags] [DRIVER]\"] [--path ATARI-DIR]";

int Assign(const std::string &folder, const interchange::assign_device &device,
           const std::optional<std::string> &path, const Environment &env)
{
    interchange::collection collection;
    // A non-zero result means the folder as a whole could not be read. A single font that fails
    // comes back inside the collection with its reason in failure, and the run goes on.
    if (const int err = interchange::read_folder(folder, LoadFailureReason, collection)) {
        Say(env.err, folder + ": " + gem::error_text(err));
        return exitIoError;
    }
    for (const interchange::collection_file &f : collection.files)
        if (!f.failure.empty())
            Say(env.err, "note: " + f.name + " left out: " + f.failure);
    // A name with blanks or longer than 8.3 cannot stand in ASSIGN.SYS.
    std::erase_if(collection.files, [&env](const interchange::collection_file &f) {
        if (interchange::is_assign_file_name(f.name))
            return false;
        // A file with a failure already got its note in the loop above, so it is dropped without a
        // second one.
        if (f.failure.empty())
            Say(env.err, "note: " + f.name + " left out: ASSIGN.SYS takes file names of 8.3 letters without blanks");
        return true;
    });
    const interchange::assign_sys assign = interchange::assign_for_folder(collection, device, path);
    // front() relies on assign_for_folder giving at least one device, even when every font was
    // left out.
    if (assign.devices.front().fonts.empty()) {
        Say(env.err, folder + " holds no GEM font that loads");
        return exitRefused;
    }
    const std::string text = interchange::assign_text(assign);
    std::fwrite(text.data(), 1, text.size(), env.out);
    std::fflush(env.out);
    return exitDone;
}

}  // namespace

Command AssignCommand()
{
    return {"assign", assignUsage,
            "the ASSIGN.SYS lines for the GEM fonts of a folder: the device line\n"
            "            (01 SCREEN.SYS unless --device names another; a device above 10\n"
            "            needs its driver named), then the fonts sorted by id, point size\n"
            "            and name; --path writes a PATH line; lines end in CR LF",
            1, {&deviceOption, &pathOption},
            [](const Parsed &args, const Environment &env) {
                auto device = interchange::parse_device_line(args.isSet(deviceOption) ? args.value(deviceOption) : "01");
                if (!device)
                    return UsageError(env, "--device takes a device number of 1 to 99, flags and a driver: \"01\", \"21 FX80.SYS\"",
                                      assignUsage);
                // Only numbers up to 10 may go without a driver: "05" gets SCREEN.SYS, "21" ends
                // as a usage error, and "21 FX80.SYS" skips this block.
                if (device->driver.empty()) {
                    if (device->number > 10)
                        return UsageError(env, "--device " + interchange::device_number_text(device->number) +
                                                   " is no screen: name its driver, as \"" +
                                                   interchange::device_number_text(device->number) + " DRIVER.SYS\"",
                                          assignUsage);
                    device->driver = "SCREEN.SYS";
                }
                // Stays nullopt without --path, so a missing option is passed on as missing and
                // not as an empty string.
                std::optional<std::string> path;
                if (args.isSet(pathOption))
                    path = args.value(pathOption);
                return Assign(args.file(0), *device, path, env);
            }};
}

}  // namespace tessor::cli
