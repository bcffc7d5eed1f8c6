#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "platform/foundation/published.h"

namespace plumloft {

class Defaults;
class RizovOdurivState;
struct RizovOdurivInstance;

// Shared-suite keys of the first run.
inline constexpr char kFirstRunCompletedKey[] = "redesign.firstRunCompleted";
inline constexpr char kFirstRunForceShowKey[] = "redesign.firstRunForceShow";

// The groups as stored; none when absent or unreadable.
std::vector<RizovOdurivInstance> readStoredGroups(const Defaults& suite);

// Whether the first run shows: forced, or not completed and no group has a website rule yet. An existing user
// (a group with a website rule) is marked completed. `engine` is the running engine's list when there is one.
bool shouldShowFirstRun(Defaults& suite, const RizovOdurivState* engine);

// The two steps of the first run without their pixels: picking websites (saved as block rules of one group) and
// the browser step. Main thread only.
class FirstRunModel final : public ObservableObject {
public:
    enum class Step { websites, browsers };

    FirstRunModel(RizovOdurivState& engine, Defaults& suite, std::function<void()> onFinish);

    // Ten widely used distracting sites, in chip order; the first three start picked.
    static const std::vector<QString>& suggestedSites();

    Published<Step> step{this, Step::websites};
    Published<std::vector<QString>> sites{this};
    Published<std::set<QString>> picked{this};
    Published<QString> newSite{this};
    // The typed text last turned down as no website; its message shows until the text is changed.
    Published<QString> rejectedSite{this};
    // The group that received the sites on an earlier Continue of this showing.
    std::optional<QUuid> groupId;

    // The picked chips in chip order.
    std::vector<QString> pickedSites() const;
    bool continueEnabled() const;
    // Why the typed text was not added, or empty.
    QString typedSiteMessage() const;

    void shown() const;
    void toggleSite(const QString& site);
    void addTypedSite();
    void continueFromWebsites();
    void skipWebsites();
    void back();
    void finish(bool browsersSkipped);

    // Puts `sites` into one group as block rules (the remembered group, else the first empty one, else a new one)
    // and answers that group's id; an empty list saves nothing and answers `remembered`.
    static std::optional<QUuid> saveSites(const std::vector<QString>& sites, RizovOdurivState& engine,
                                          const std::optional<QUuid>& remembered);

private:
    RizovOdurivState& engine_;
    Defaults& suite_;
    std::function<void()> onFinish_;
};

}  // namespace plumloft
