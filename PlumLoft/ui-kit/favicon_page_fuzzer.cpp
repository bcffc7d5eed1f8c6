// Fuzz target: a downloaded home page, read for its icon links and their sizes values. Built with libFuzzer for
// live fuzzing; the suite replays the seed corpus in testdata/fuzz/favicon_page through the same entry point.

#include <QByteArray>
#include <QUrl>
#include <cstddef>
#include <cstdint>

#include "PlumLoft/ui-kit/favicon_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plumloft::favicon;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = decodePageText(bytes);
    if (text.size() > kPageTextBytes) {
        __builtin_trap();  // never more characters than bytes examined
    }
    static const QUrl base(QStringLiteral("https://example.com/dir/page.html"));
    for (const QUrl& link : parseIconLinks(text, base)) {
        if (!link.isValid() || link.isRelative()) {
            __builtin_trap();  // every candidate is an absolute address
        }
    }
    // The sizes parser on its own, over the head of the input.
    (void)parseIconSize(text.left(64));
    return 0;
}
