#pragma once

#include <QString>
#include <vector>

#include "platform/workspace/workspace.h"

namespace plumloft {

// The windows PlumLoft minimised itself (to hide a paused app) that are still minimised. A backend that sees
// windows only through a bus peer of ours (the GNOME Shell extension, the KWin script) loses sight of them when the
// peer goes away; this record outlives the peer, so that what a pause left hidden is brought back once the peer
// returns, and can be named to the user while it does not. A window leaves the record once it is seen shown again
// (by anyone) or closed. Main thread only.
class HiddenWindowRecord {
public:
    // One window as the peer reports it.
    struct WindowState {
        QString id;
        RunningApplication application;
        bool minimized = false;
    };

    void noteHidden(const QString& id, const RunningApplication& application);
    // The peer's windows now, while it is connected: shown again or gone leaves the record. Ignored while stranded,
    // when the peer may not have reported everything yet.
    void update(const std::vector<WindowState>& windows);
    // The peer went away: what is in the record now stays until the peer comes back.
    void strand();
    bool isStranded() const { return stranded_ && !entries_.empty(); }
    // The peer is back with `windows`: the ids to show again, each a window still minimised that is the same
    // window or, where that is gone (a restarted peer numbers its windows anew), a minimised window of the same
    // application and process. The record is empty afterwards.
    std::vector<QString> takeWindowsToRestore(const std::vector<WindowState>& windows);
    // The applications whose windows are in the record, each once, in the order they were hidden.
    std::vector<RunningApplication> applications() const;
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        QString id;
        RunningApplication application;
        // Seen minimised: only then does a report of it shown mean the user or PlumLoft brought it back.
        bool confirmed = false;
    };

    std::vector<Entry> entries_;
    bool stranded_ = false;
};

}  // namespace plumloft
