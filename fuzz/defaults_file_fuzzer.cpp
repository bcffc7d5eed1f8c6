#include "fuzz/fuzz_targets.h"
#include "platform/foundation/defaults_file.h"

namespace plumloft::fuzz {

// A defaults suite file, as another program or the user may have left it.
int defaultsFile(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    decodeDefaultsFile(bytes);
    return 0;
}

}  // namespace plumloft::fuzz
