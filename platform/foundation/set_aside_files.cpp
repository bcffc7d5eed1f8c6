#include "platform/foundation/set_aside_files.h"

#include <algorithm>

#include "platform/foundation/run_loop.h"

namespace plumloft {

SetAsideFiles& SetAsideFiles::shared() {
    static SetAsideFiles* instance = new SetAsideFiles();  // never destroyed: recorded from other threads until exit
    return *instance;
}

void SetAsideFiles::add(SetAsideFile file) {
    {
        std::lock_guard lock(mutex_);
        recorded_.push_back(std::move(file));
    }
    // Never at once, even on the main thread: the caller may hold a lock (a settings suite's) that an observer
    // would want.
    if (RunLoop::hasMain()) {
        RunLoop::main().post([this] { takeRecorded(); });
    }
}

const std::vector<SetAsideFile>& SetAsideFiles::files() {
    takeRecorded();
    return *files_;
}

void SetAsideFiles::dismiss(const SetAsideFile& file) {
    takeRecorded();
    if (std::find(files_->begin(), files_->end(), file) == files_->end()) {
        return;
    }
    dismissed_.push_back(file);
    files_.modify([&](std::vector<SetAsideFile>& files) { std::erase(files, file); });
}

void SetAsideFiles::takeRecorded() {
    std::vector<SetAsideFile> recorded;
    {
        std::lock_guard lock(mutex_);
        recorded.swap(recorded_);
    }
    std::vector<SetAsideFile> next = *files_;
    for (SetAsideFile& file : recorded) {
        const auto known = [&](const std::vector<SetAsideFile>& list) {
            return std::find(list.begin(), list.end(), file) != list.end();
        };
        if (!known(next) && !known(dismissed_)) {
            next.push_back(std::move(file));
        }
    }
    files_.setIfChanged(std::move(next));
}

void SetAsideFiles::resetForTesting() {
    {
        std::lock_guard lock(mutex_);
        recorded_.clear();
    }
    dismissed_.clear();
    files_.set({});
}

}  // namespace plumloft
