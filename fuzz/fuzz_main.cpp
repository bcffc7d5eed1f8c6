// The libFuzzer entry of one target, chosen by PLUMLOFT_FUZZ_TARGET when the fuzzer is built.
#include <cstring>

#include "fuzz/fuzz_targets.h"

namespace {

plumloft::fuzz::Entry entry() {
    static const plumloft::fuzz::Entry found = [] {
        for (const auto& target : plumloft::fuzz::targets()) {
            if (std::strcmp(target.name, PLUMLOFT_FUZZ_TARGET) == 0) {
                return target.entry;
            }
        }
        plumloft::fuzz::check(false, "unknown fuzz target " PLUMLOFT_FUZZ_TARGET);
        return plumloft::fuzz::Entry{};
    }();
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return entry()(data, size);
}
