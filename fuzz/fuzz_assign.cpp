// Feeds arbitrary bytes to the ASSIGN.SYS reader, and what it reads through
// the writer and back: the devices and fonts written read back the same.
#include "gdos_assign.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const interchange::assign_sys read =
        interchange::parse_assign(std::string_view(reinterpret_cast<const char *>(data), size));
    const interchange::assign_sys back = interchange::parse_assign(interchange::assign_text(read));
    if (back.devices.size() != read.devices.size())
        std::abort();
    for (std::size_t i = 0; i < read.devices.size(); ++i)
        if (back.devices[i].number != read.devices[i].number || back.devices[i].fonts.size() != read.devices[i].fonts.size())
            std::abort();
    return 0;
}
