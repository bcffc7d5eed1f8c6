#include "fuzz/fuzz_targets.h"
#include "platform/workspace/desktop_entry.h"

namespace plumloft::fuzz {

// A desktop entry that any installed package or the user may have written.
int desktopEntry(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QStringList localeKeys = {QStringLiteral("de_DE@euro"), QStringLiteral("de_DE"), QStringLiteral("de")};
    parseDesktopEntry(bytes, localeKeys);
    return 0;
}

}  // namespace plumloft::fuzz
