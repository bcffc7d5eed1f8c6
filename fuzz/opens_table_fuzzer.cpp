#include "PlumLoft/blocking/daily_opens.h"
#include "fuzz/fuzz_targets.h"

namespace plumloft::fuzz {

// A stored table of daily opens: what decodes is written back unchanged.
int opensTable(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto table = DailyOpens::decode(bytes);
    if (!table) {
        return 0;
    }
    check(DailyOpens::decode(DailyOpens::encode(*table)) == table, "an opens table changes on a round trip");
    return 0;
}

}  // namespace plumloft::fuzz
