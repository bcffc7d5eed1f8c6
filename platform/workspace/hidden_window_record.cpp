#include "platform/workspace/hidden_window_record.h"

#include <algorithm>

namespace plumloft {

namespace {

bool sameApplication(const RunningApplication& a, const RunningApplication& b) {
    return !a.bundleIdentifier.isEmpty() && a.bundleIdentifier == b.bundleIdentifier &&
           a.processIdentifier == b.processIdentifier;
}

}  // namespace

void HiddenWindowRecord::noteHidden(const QString& id, const RunningApplication& application) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.id == id; });
    if (found != entries_.end()) {
        found->application = application;
        return;
    }
    entries_.push_back({id, application, false});
}

void HiddenWindowRecord::update(const std::vector<WindowState>& windows) {
    if (stranded_) {
        return;
    }
    std::erase_if(entries_, [&](Entry& entry) {
        const auto window =
            std::find_if(windows.begin(), windows.end(), [&](const WindowState& state) { return state.id == entry.id; });
        if (window == windows.end()) {
            return true;
        }
        if (window->minimized) {
            entry.confirmed = true;
            return false;
        }
        // Not yet minimised is the request still on its way; shown after it was minimised is brought back.
        return entry.confirmed;
    });
}

void HiddenWindowRecord::strand() {
    stranded_ = !entries_.empty();
}

std::vector<QString> HiddenWindowRecord::takeWindowsToRestore(const std::vector<WindowState>& windows) {
    std::vector<QString> restore;
    const auto taken = [&](const QString& id) { return std::find(restore.begin(), restore.end(), id) != restore.end(); };
    const auto recorded = [&](const QString& id) {
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.id == id; });
    };
    for (const Entry& entry : entries_) {
        const auto same =
            std::find_if(windows.begin(), windows.end(), [&](const WindowState& state) { return state.id == entry.id; });
        if (same != windows.end()) {
            // Shown while PlumLoft was not looking: the user has it already.
            if (same->minimized && !taken(same->id)) {
                restore.push_back(same->id);
            }
            continue;
        }
        for (const WindowState& window : windows) {
            if (window.minimized && !recorded(window.id) && !taken(window.id) &&
                sameApplication(window.application, entry.application)) {
                restore.push_back(window.id);
            }
        }
    }
    entries_.clear();
    stranded_ = false;
    return restore;
}

std::vector<RunningApplication> HiddenWindowRecord::applications() const {
    std::vector<RunningApplication> applications;
    for (const Entry& entry : entries_) {
        if (std::find(applications.begin(), applications.end(), entry.application) == applications.end()) {
            applications.push_back(entry.application);
        }
    }
    return applications;
}

}  // namespace plumloft
