#include "PlumLoftMacCore/adult_site_list.h"
#include "PlumLoftMacCore/raw_deflate.h"
#include "fuzz/fuzz_targets.h"

namespace plumloft::fuzz {
namespace {

void lookUp(const AdultSiteList& list) {
    for (const char* host : {"example.com", "a.b.example.com", "com", "", "x"}) {
        const QString text = QString::fromLatin1(host);
        list.contains(text);
        if (const auto domain = list.matchingDomain(text)) {
            check(list.contains(*domain), "a matching domain is not listed");
        }
    }
}

}  // namespace

// The adult-site resource: inflated as the app loads it, and the raw bytes indexed as an inflated text.
int adultSiteList(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto inflated = RawDeflate::inflate(bytes, 1 << 20)) {
        lookUp(AdultSiteList::fromBytes(*inflated));
    }
    lookUp(AdultSiteList::fromBytes(bytes));
    return 0;
}

}  // namespace plumloft::fuzz
