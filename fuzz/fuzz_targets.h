#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plumloft::fuzz {

// One parser of outside input, driven with arbitrary bytes. An entry returns 0; a fault it finds aborts (a
// sanitizer report, a failed check, a hang that libFuzzer times out).
using Entry = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    Entry entry;
};

// Every target, by the name of its corpus folder under fuzz/corpus and of its fuzzer, "<name>_fuzzer".
const std::vector<Target>& targets();

// Aborts with `what` when `condition` is false: an invariant of a parser, in every build.
void check(bool condition, const char* what);

int websocketMessage(const uint8_t* data, size_t size);
int groupList(const uint8_t* data, size_t size);
int dayLog(const uint8_t* data, size_t size);
int ledger(const uint8_t* data, size_t size);
int opensTable(const uint8_t* data, size_t size);
int defaultsFile(const uint8_t* data, size_t size);
int desktopEntry(const uint8_t* data, size_t size);
int adultSiteList(const uint8_t* data, size_t size);
int blockPageAddress(const uint8_t* data, size_t size);
int faviconPage(const uint8_t* data, size_t size);
int updateFeed(const uint8_t* data, size_t size);
int loopbackHttp(const uint8_t* data, size_t size);
int kivoDocument(const uint8_t* data, size_t size);
int kivoFrame(const uint8_t* data, size_t size);
int nativeMessage(const uint8_t* data, size_t size);

}  // namespace plumloft::fuzz
