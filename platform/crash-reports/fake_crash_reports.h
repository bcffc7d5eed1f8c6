#pragma once

#include "platform/crash-reports/crash_reports.h"

namespace plumloft {

// A crash log that lists what the test put in it, filtered as the system's is, and stands in for the shared one while
// it lives.
class FakeSystemCrashLog final : public SystemCrashLog {
public:
    FakeSystemCrashLog() { setSharedForTesting(this); }
    ~FakeSystemCrashLog() override { setSharedForTesting(nullptr); }
    FakeSystemCrashLog(const FakeSystemCrashLog&) = delete;
    FakeSystemCrashLog& operator=(const FakeSystemCrashLog&) = delete;

    std::vector<SystemCrash> crashesSince(Date since, const QStringList& programs) override {
        std::vector<SystemCrash> listed;
        for (const SystemCrash& crash : crashes) {
            if (crash.time > since && programs.contains(crash.program)) {
                listed.push_back(crash);
            }
        }
        return listed;
    }

    std::vector<SystemCrash> crashes;
};

}  // namespace plumloft
