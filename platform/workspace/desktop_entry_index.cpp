#include "platform/workspace/desktop_entry_index.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <array>

namespace plumloft {
namespace {

QStringList dataDirsFromEnvironment() {
    QStringList dirs;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty()) {
        home = QDir::homePath() + QStringLiteral("/.local/share");
    }
    dirs << home;
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty()) {
        system = QStringLiteral("/usr/local/share:/usr/share");
    }
    for (const QString& dir : system.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!dirs.contains(dir)) {
            dirs << dir;
        }
    }
    return dirs;
}

QString programName(const QString& program) {
    return QFileInfo(program).fileName();
}

// The program an entry starts: the first Exec argument, skipping a leading "env" and its assignments.
QString execProgram(const DesktopEntry& entry) {
    const auto arguments = splitExecArguments(entry.exec);
    if (!arguments) {
        return {};
    }
    qsizetype index = 0;
    if (index < arguments->size() && programName(arguments->at(index)) == QLatin1String("env")) {
        ++index;
        while (index < arguments->size() && arguments->at(index).contains(QLatin1Char('='))) {
            ++index;
        }
    }
    return index < arguments->size() ? arguments->at(index) : QString();
}

bool isUsable(const DesktopEntry& entry) {
    return !entry.hidden && entry.isApplication();
}

}  // namespace

DesktopEntryIndex::DesktopEntryIndex(QStringList applicationDirs, QStringList localeKeys)
    : applicationDirs_(std::move(applicationDirs)), localeKeys_(std::move(localeKeys)) {}

QStringList DesktopEntryIndex::defaultDataDirs() {
    return dataDirsFromEnvironment();
}

QStringList DesktopEntryIndex::defaultApplicationDirs() {
    QStringList dirs;
    for (const QString& dir : dataDirsFromEnvironment()) {
        dirs << dir + QStringLiteral("/applications");
    }
    return dirs;
}

QStringList DesktopEntryIndex::folderListing(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void DesktopEntryIndex::refreshIfChanged() {
    if (!built_) {
        rebuild();
        return;
    }
    // Installing or removing an entry changes the listing of its folder. Folder times would be cheaper to compare,
    // but some file systems keep whole seconds only, and an entry installed within the second of the last look
    // would be missed; a listing per folder is still cheap enough to read before every lookup.
    for (const auto& [dir, listing] : listings_) {
        if (folderListing(dir) != listing) {
            rebuild();
            return;
        }
    }
}

void DesktopEntryIndex::rebuild() {
    built_ = true;
    entries_.clear();
    listings_.clear();
    for (const QString& root : applicationDirs_) {
        const QString base = QDir(root).absolutePath();
        listings_.emplace_back(base, folderListing(base));
        if (!QFileInfo(base).isDir()) {
            continue;
        }
        std::map<QString, DesktopEntry> found;
        QDirIterator files(base, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                           QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (files.hasNext()) {
            const QString path = files.next();
            QString id = path.mid(base.size() + 1);
            id.chop(8);  // ".desktop"
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (entries_.count(id) || found.count(id)) {
                continue;
            }
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            if (auto entry = parseDesktopEntry(file.readAll(), localeKeys_)) {
                entry->id = id;
                entry->path = path;
                found.emplace(id, std::move(*entry));
            }
        }
        for (const QString& sub : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString subdir = base + QLatin1Char('/') + sub;
            listings_.emplace_back(subdir, folderListing(subdir));
        }
        entries_.merge(found);
    }
}

std::optional<DesktopEntry> DesktopEntryIndex::entryForId(const QString& id) {
    refreshIfChanged();
    auto found = entries_.find(id);
    if (found == entries_.end() || !isUsable(found->second)) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<DesktopEntry> DesktopEntryIndex::entryForWindowClass(const QString& instance, const QString& windowClass) {
    refreshIfChanged();
    const std::array<const QString*, 2> names = {&windowClass, &instance};
    const auto named = [&](const QString& name, Qt::CaseSensitivity sensitivity) -> const DesktopEntry* {
        if (name.isEmpty()) {
            return nullptr;
        }
        for (const auto& [id, entry] : entries_) {
            if (isUsable(entry) && !entry.startupWMClass.isEmpty() && entry.startupWMClass.compare(name, sensitivity) == 0) {
                return &entry;
            }
        }
        return nullptr;
    };
    // KWin reports an Xwayland window's class in lower case, other compositors and X11 as the program set it: the
    // entry's own spelling first, then the class in any case.
    for (const auto& [name, sensitivity] : {std::pair{&windowClass, Qt::CaseSensitive}, std::pair{&instance, Qt::CaseSensitive},
                                            std::pair{&windowClass, Qt::CaseInsensitive}}) {
        if (const DesktopEntry* entry = named(*name, sensitivity)) {
            return *entry;
        }
    }
    for (const QString* name : names) {
        if (name->isEmpty()) {
            continue;
        }
        for (const auto& [id, entry] : entries_) {
            if (isUsable(entry) && id.compare(*name, Qt::CaseInsensitive) == 0) {
                return entry;
            }
        }
    }
    if (!instance.isEmpty()) {
        for (const auto& [id, entry] : entries_) {
            // An entry that names its own window class belongs to windows of that class only.
            if (isUsable(entry) && entry.startupWMClass.isEmpty() &&
                programName(execProgram(entry)).compare(instance, Qt::CaseInsensitive) == 0) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryIndex::entryForExecutable(const QString& executablePath) {
    refreshIfChanged();
    if (executablePath.isEmpty()) {
        return std::nullopt;
    }
    const QString name = programName(executablePath);
    const DesktopEntry* byName = nullptr;
    for (const auto& [id, entry] : entries_) {
        if (!isUsable(entry)) {
            continue;
        }
        for (const QString& program : {execProgram(entry), entry.tryExec}) {
            if (program.isEmpty()) {
                continue;
            }
            if (program == executablePath) {
                return entry;
            }
            if (!byName && programName(program) == name) {
                byName = &entry;
            }
        }
    }
    return byName ? std::optional<DesktopEntry>(*byName) : std::nullopt;
}

std::vector<DesktopEntry> DesktopEntryIndex::applications(bool includeNoDisplay) {
    refreshIfChanged();
    std::vector<DesktopEntry> visible;
    for (const auto& [id, entry] : entries_) {
        if (isUsable(entry) && (includeNoDisplay || !entry.noDisplay)) {
            visible.push_back(entry);
        }
    }
    return visible;
}

std::optional<QString> iconFilePath(const QString& iconName, const QStringList& dataDirs) {
    if (iconName.isEmpty()) {
        return std::nullopt;
    }
    if (QDir::isAbsolutePath(iconName)) {
        return QFileInfo::exists(iconName) ? std::optional<QString>(iconName) : std::nullopt;
    }
    static const std::array kSizes = {"scalable", "512x512", "256x256", "128x128", "96x96",
                                      "64x64",    "48x48",   "32x32",   "24x24",   "16x16"};
    static const std::array kExtensions = {".svg", ".png", ".xpm"};
    for (const QString& base : dataDirs) {
        for (const char* size : kSizes) {
            for (const char* extension : kExtensions) {
                const QString path = base + QStringLiteral("/icons/hicolor/") + QLatin1String(size) + QStringLiteral("/apps/") +
                                     iconName + QLatin1String(extension);
                if (QFileInfo::exists(path)) {
                    return path;
                }
            }
        }
    }
    for (const QString& base : dataDirs) {
        for (const char* extension : kExtensions) {
            const QString path = base + QStringLiteral("/pixmaps/") + iconName + QLatin1String(extension);
            if (QFileInfo::exists(path)) {
                return path;
            }
        }
    }
    return std::nullopt;
}

}  // namespace plumloft
