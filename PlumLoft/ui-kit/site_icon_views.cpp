#include "PlumLoft/ui-kit/site_icon_views.h"

#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/favicon_store.h"
#include "PlumLoft/ui-kit/site_icons.h"
#include "viewkit/component.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

std::shared_ptr<FaviconStore> unowned(FaviconStore& store) {
    return std::shared_ptr<FaviconStore>(std::shared_ptr<void>(), &store);
}

class SiteFaviconView final : public Component {
public:
    SiteFaviconView(QString host, double size, FaviconStore* store)
        : host_(std::move(host)), size_(size), store_(this, unowned(store ? *store : FaviconStore::shared())) {}

    View body() override {
        if (!*model_) {
            *model_ = std::make_shared<SiteFaviconModel>(*store_);
        }
        const QString key = SiteFaviconModel::key(host_);
        auto model = *model_;
        const QString host = host_;
        const auto& images = *store_->images;
        const auto found = images.find(key);
        View content;
        if (found != images.end()) {
            content = View(Image(found->second).resizable().interpolation(true)).scaledToFit();
        } else {
            content = Text(SiteFaviconModel::placeholderLetter(key))
                          .font(designFont(SiteFaviconModel::placeholderFontSize(size_), Font::Weight::Semibold))
                          .foregroundStyle(DSColor::fgSecondary())
                          .frame(size_, size_)
                          .background(DSColor::bgTertiary());
        }
        return content.frame(size_, size_)
            .clipShape(RoundedRectangle(SiteFaviconModel::cornerRadius(size_)))
            .accessibilityHidden()
            .onAppear([model, host] { model->show(host); })
            .onChange<QString>(key, [model, host](const QString&, const QString&) { model->show(host); })
            .onDisappear([model] { model->hide(); });
    }

private:
    QString host_;
    double size_;
    ObservedObject<FaviconStore> store_;
    Retained<std::shared_ptr<SiteFaviconModel>> model_;
};

}  // namespace

View SiteFavicon(const QString& host, double size, FaviconStore* store) {
    return Make<SiteFaviconView>(host, size, store);
}

namespace {
class AppIcon final : public Component {
public:
    AppIcon(QString bundleId, double size) : bundleId_(std::move(bundleId)), size_(size) {}
    View body() override {
        const Workspace* workspace = environment().get<WorkspaceEnvironmentKey>();
        const std::optional<QIcon> icon = workspace ? applicationIcon(*workspace, bundleId_) : std::nullopt;
        View content;
        if (icon && !icon->isNull()) {
            // Rendered at twice the size, so the picture stays sharp on a doubled display.
            content = View(Image(icon->pixmap(int(size_ * 2), int(size_ * 2)).toImage()).resizable()).scaledToFit();
        } else {
            content = DSIconView(DSIcon::laptop, size_).foregroundStyle(DSColor::fgSecondary());
        }
        return content.frame(size_, size_).accessibilityHidden();
    }

private:
    QString bundleId_;
    double size_;
};
}  // namespace

View AppIconView(const QString& bundleId, double size) {
    return Make<AppIcon>(bundleId, size);
}

}  // namespace plumloft
