// A file name whose writes fail because the disk is full: /dev/full, or on
// Windows a name on the full drive that scripts/test-windows.sh lends the
// tests in TESSOR_FULL_DRIVE. Empty where there is none.
#pragma once

#include <cstdlib>
#include <string>

inline std::string full_disk_path()
{
#ifdef _WIN32
    const char *drive = std::getenv("TESSOR_FULL_DRIVE");
    return drive && *drive ? std::string(drive) + "\\out.fnt" : std::string();
#else
    return "/dev/full";
#endif
}
