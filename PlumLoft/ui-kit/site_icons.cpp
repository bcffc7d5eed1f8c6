#include "PlumLoft/ui-kit/site_icons.h"

#include "PlumLoft/model/favicon_host.h"
#include "PlumLoft/ui-kit/favicon_store.h"
#include "platform/workspace/workspace.h"

namespace plumloft {

SiteFaviconModel::SiteFaviconModel(FaviconStore& store) : store_(store) {}

QString SiteFaviconModel::key(const QString& host) {
    return normalizedFaviconHost(host).value_or(host);
}

QString SiteFaviconModel::placeholderLetter(const QString& key) {
    if (key.isEmpty()) {
        return {};
    }
    // One user-perceived character: a surrogate pair stays whole.
    const qsizetype length = key.front().isHighSurrogate() && key.size() > 1 ? 2 : 1;
    return key.left(length).toUpper();
}

void SiteFaviconModel::show(const QString& host) {
    const QString next = key(host);
    if (shown_ && next == key_) {
        return;
    }
    shown_ = true;
    key_ = next;
    // The new load first, so that a key shared with the old one never drops to no interest in between.
    Subscription previous = std::move(load_);
    load_ = store_.load(key_);
}

void SiteFaviconModel::hide() {
    shown_ = false;
    load_.reset();
}

std::optional<QImage> SiteFaviconModel::image() const {
    const auto found = store_.images->find(key_);
    return found == store_.images->end() ? std::nullopt : std::optional<QImage>(found->second);
}

std::optional<QIcon> applicationIcon(const Workspace& workspace, const QString& bundleId) {
    if (bundleId.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QString> location = workspace.applicationLocation(bundleId);
    if (!location) {
        return std::nullopt;
    }
    return workspace.iconForFile(*location);
}

}  // namespace plumloft
