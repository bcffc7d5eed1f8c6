#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace plumloft {

// What screen time is counted against: an application by its bundle identifier, or a site by its site text (a
// lower-case host without "www.", or a tracked video playlist or channel key).
struct ScreenTimeItem {
    enum class Kind { app, site };

    Kind kind = Kind::app;
    // The bundle identifier or the site text; may be empty.
    QString text;

    static ScreenTimeItem app(QString bundleId) { return {Kind::app, std::move(bundleId)}; }
    static ScreenTimeItem site(QString host) { return {Kind::site, std::move(host)}; }

    bool isApp() const { return kind == Kind::app; }
    bool isSite() const { return kind == Kind::site; }

    // "app:" or "site:" followed by the text: how day logs name the item.
    QString key() const;
    // Reads a key back; any other prefix gives none.
    static std::optional<ScreenTimeItem> fromKey(const QString& key);

    bool operator==(const ScreenTimeItem&) const = default;
};

inline constexpr char kAppKeyPrefix[] = "app:";
inline constexpr char kSiteKeyPrefix[] = "site:";

}  // namespace plumloft

template <>
struct std::hash<plumloft::ScreenTimeItem> {
    size_t operator()(const plumloft::ScreenTimeItem& item) const noexcept {
        return qHashMulti(0, static_cast<int>(item.kind), item.text);
    }
};
