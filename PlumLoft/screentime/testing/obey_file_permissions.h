#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plumloft::testing {

// For its life, the calling thread obeys file permission bits even when it runs as root, as the tests do in CI:
// the thread's effective capabilities that override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) are dropped,
// and raised again at the end. Capabilities belong to a thread, so the others (the log writer) keep theirs. A
// file made mode 0 is then unreadable to the code under test, as it is to a user.
class ObeyFilePermissions {
public:
    ObeyFilePermissions() {
        if (!getCapabilities(saved_)) {
            return;
        }
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        changed_ = setCapabilities(lowered);
    }
    ~ObeyFilePermissions() {
        if (changed_) {
            setCapabilities(saved_);
        }
    }
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    static bool getCapabilities(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return syscall(SYS_capget, &header, data) == 0;
    }
    static bool setCapabilities(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct saved_[2] = {};
    bool changed_ = false;
};

}  // namespace plumloft::testing
