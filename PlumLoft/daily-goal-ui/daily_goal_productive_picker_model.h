#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "platform/foundation/published.h"

namespace plumloft {

class DailyGoalApps;
class DailyGoalSettings;
class RizovOdurivGlobalSettings;
class Workspace;

// Common work applications the picker offers when they are installed, in display order: the designed identifiers
// (several reach Linux through the workspace's identifier table), then Linux ones of the same kinds.
inline constexpr std::array<const char*, 30> kSuggestedProductiveApps = {
    "com.apple.dt.Xcode",
    "com.microsoft.VSCode",
    "com.todesktop.230313mzl4w4u92",
    "com.apple.Terminal",
    "com.googlecode.iterm2",
    "com.apple.iWork.Pages",
    "com.apple.iWork.Numbers",
    "com.apple.iWork.Keynote",
    "com.microsoft.Word",
    "com.microsoft.Excel",
    "com.microsoft.Powerpoint",
    "com.microsoft.Outlook",
    "com.microsoft.teams2",
    "us.zoom.xos",
    "com.figma.Desktop",
    "notion.id",
    "md.obsidian",
    "com.linear",
    "com.apple.iCal",
    "com.apple.Notes",
    "com.apple.Maps",
    "org.gnome.Terminal",
    "org.gnome.Console",
    "org.kde.konsole",
    "libreoffice-writer",
    "libreoffice-calc",
    "libreoffice-impress",
    "thunderbird",
    "org.gnome.Calendar",
    "org.gnome.Maps",
};

struct SuggestedProductiveSite {
    const char* label;
    // As the recorder stores sites: lower case, without "www.".
    const char* host;
};
inline constexpr std::array<SuggestedProductiveSite, 12> kSuggestedProductiveSites = {{
    {"Google Docs", "docs.google.com"},
    {"Google Drive", "drive.google.com"},
    {"Google Calendar", "calendar.google.com"},
    {"Google Meet", "meet.google.com"},
    {"GitHub", "github.com"},
    {"Notion", "notion.so"},
    {"Figma", "figma.com"},
    {"Linear", "linear.app"},
    {"Canva", "canva.com"},
    {"Microsoft 365", "microsoft365.com"},
    {"Google Classroom", "classroom.google.com"},
    {"Overleaf", "overleaf.com"},
}};

// The suggested applications that are installed, in table order.
std::vector<QString> installedSuggestedApps(const Workspace& workspace);
// The label of the suggested website with exactly that host.
std::optional<QString> suggestedSiteLabel(const QString& host);
// The applications the picker shows: the installed suggestions, then the added ones not among them.
std::vector<QString> pickerAppList(const std::vector<QString>& installed, const QStringList& addedApps);
// The websites the picker shows: the twelve suggestions, then the added ones not among them.
std::vector<QString> pickerSiteList(const QStringList& addedSites);
// "2 apps, 1 website", "3 websites", "1 app", or "None".
QString productiveSummaryText(const DailyGoalSettings& settings);

// The picker of productive applications and websites: tiles of applications, chips of websites, each toggling
// whether its time counts against the goal, an application chooser and a field that adds a typed website.
// Everything it changes is written to the settings at once; its own state is the text being typed and the
// installed suggestions, looked up once when it is made. Draw it again when the settings change. Main thread.
class DailyGoalProductivePickerModel final : public ObservableObject {
public:
    struct AppTile {
        QString bundleId;
        // Also its accessibility label.
        QString name;
        bool isProductive = false;
        bool operator==(const AppTile&) const = default;
    };
    struct SiteChip {
        QString host;
        // The suggestion's label, else the host; also its accessibility label.
        QString label;
        bool isProductive = false;
        bool operator==(const SiteChip&) const = default;
    };

    // `globalSettings` may be null: the application chooser then leaves the sub-window flag alone.
    DailyGoalProductivePickerModel(DailyGoalSettings& settings, DailyGoalApps& apps, RizovOdurivGlobalSettings* globalSettings);

    const std::vector<QString>& installed() const { return installed_; }
    std::vector<AppTile> appTiles() const;
    std::vector<SiteChip> siteChips() const;

    // A tap on a tile or a chip.
    void toggleApp(const QString& bundleId);
    void toggleSite(const QString& host);

    const QString& newSite() const { return *newSite_; }
    void setNewSite(QString text) { newSite_.set(std::move(text)); }
    // Return in the field: a usable host is marked productive (and kept visible among the chips) and the field
    // emptied; anything else stays in the field and nothing is saved. Returns whether the host was taken.
    bool submitNewSite();

    // The application chooser is about to open: the settings window must not lock itself behind it.
    void willChooseApplication();
    // The chooser closed, with the chosen application's identifier or none.
    void applicationChosen(const std::optional<QString>& bundleId);

private:
    DailyGoalSettings& settings_;
    DailyGoalApps& apps_;
    RizovOdurivGlobalSettings* globalSettings_;
    std::vector<QString> installed_;
    Published<QString> newSite_{this};
    bool setSubWindowFlag_ = false;
};

}  // namespace plumloft
