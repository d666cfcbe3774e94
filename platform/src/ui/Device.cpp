/*
 * Reads the host's name, machine type and system name and release through uname() on the first
 * call to current(), and keeps them for the process.
 */
#include "tessaline/platform/ui/Device.hpp"

#include <sys/utsname.h>

namespace tessaline::platform::ui {

Device::Device() {
    struct utsname info {};
    if (::uname(&info) == 0) {
        name_ = info.nodename;
        model_ = info.machine;
        systemName_ = info.sysname;
        systemVersion_ = info.release;
    }
}

const Device& Device::current() {
    static const Device device;
    return device;
}

} // namespace tessaline::platform::ui
