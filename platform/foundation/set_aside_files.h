#pragma once

#include <QString>
#include <mutex>
#include <vector>

#include "platform/foundation/published.h"

namespace plumloft {

// One of the user's documents that could not be read and was kept, unchanged, out of the way of what is written
// next: a whole file under a dated name, or a value under a dated key of a settings file.
struct SetAsideFile {
    // What the user knows it as: "Your groups", "The settings file group.PlumLoft.macos".
    QString what;
    // The file that holds it now: the dated copy, or the settings file that holds the dated key.
    QString path;
    // The dated key inside `path` that holds it; empty when the whole file was set aside.
    QString key;
    // Why it could not be read.
    QString reason;

    bool operator==(const SetAsideFile&) const = default;
};

// What this run set aside, so that the application can tell the user what and where; the routines that set a
// document aside record it here (keep_aside.h only keeps). Recorded from any thread; `files` and `dismiss` belong
// to the main thread, where a recording shows from the next turn of the main run loop (or the next `files`).
class SetAsideFiles final : public ObservableObject {
public:
    static SetAsideFiles& shared();

    SetAsideFiles() = default;
    SetAsideFiles(const SetAsideFiles&) = delete;
    SetAsideFiles& operator=(const SetAsideFiles&) = delete;

    // The same file recorded again (read again later in the run) is kept once.
    void add(SetAsideFile file);
    // Oldest first.
    const std::vector<SetAsideFile>& files();
    // The user has been told: it leaves the record (the file stays where it is).
    void dismiss(const SetAsideFile& file);

    void resetForTesting();

private:
    void takeRecorded();

    std::mutex mutex_;
    std::vector<SetAsideFile> recorded_;
    Published<std::vector<SetAsideFile>> files_{this};
    std::vector<SetAsideFile> dismissed_;
};

}  // namespace plumloft
