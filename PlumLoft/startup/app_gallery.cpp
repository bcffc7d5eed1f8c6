#include "PlumLoft/startup/app_gallery.h"

#include <QApplication>

#include "PlumLoft/settings-lock/settings_lock_gallery.h"
#include "PlumLoft/ui-kit/gallery_page.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/qt/host_gallery.h"
#include "viewkit/qt/host_window.h"
#include "viewkit/testing/gallery.h"

namespace plumloft {

using namespace viewkit;

namespace {

std::vector<GalleryPage> allPages() {
    std::vector<GalleryPage> pages{{QStringLiteral("viewkit"), qt::hostGallerySize(), [] { return qt::HostGalleryView(); }}};
    for (auto group : {kitGalleryPages(), settingsLockGalleryPages()}) {
        pages.insert(pages.end(), group.begin(), group.end());
    }
    return pages;
}

class AppGallery final : public Component {
public:
    AppGallery(std::shared_ptr<const std::vector<GalleryPage>> pages, int initial)
        : pages_(std::move(pages)), initial_(initial) {}

    View body() override {
        if (*page_ < 0) {
            page_.set(initial_);
        }
        std::vector<QString> titles;
        for (const auto& page : *pages_) {
            titles.push_back(page.title);
        }
        const GalleryPage& shown = pages_->at(static_cast<size_t>(std::clamp(*page_, 0, int(pages_->size()) - 1)));
        return VStack(0, {HStack(10, {PickerView(QStringLiteral("Page"), page_.binding(), titles)
                                          .frame({.width = 320})
                                          .accessibilityIdentifier(QString::fromLatin1(appgalleryids::page)),
                                      Spacer(),
                                      Picker(QString(), scheme_.binding(),
                                             std::vector<PickerOption<ColorScheme>>{{ColorScheme::Light, QStringLiteral("Light")},
                                                                                    {ColorScheme::Dark, QStringLiteral("Dark")}})
                                          .pickerStyle(PickerStyle::Segmented)
                                          .frame({.width = 160})
                                          .accessibilityIdentifier(QString::fromLatin1(appgalleryids::appearance))})
                              .padding(EdgeInsets{8, 14, 8, 14}),
                          Divider(), shown.make().id(shown.title).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
            .preferredColorScheme(*scheme_);
    }

private:
    std::shared_ptr<const std::vector<GalleryPage>> pages_;
    int initial_ = 0;
    State<int> page_{this, -1};
    State<ColorScheme> scheme_{this, ColorScheme::Dark};
};

}  // namespace

int runAppGallery(const QString& initialPage) {
    testing::registerGalleryImages();
    auto pages = std::make_shared<const std::vector<GalleryPage>>(allPages());
    int initial = 0;
    for (size_t i = 0; i < pages->size(); ++i) {
        if ((*pages)[i].title == initialPage) {
            initial = int(i);
        }
    }
    qt::WindowOptions options;
    options.identifier = QStringLiteral("gallery");
    options.title = QStringLiteral("PlumLoft — gallery");
    options.contentSize = QSizeF(1180, 840);
    options.minSize = QSizeF(800, 600);
    qt::HostWindow window([pages, initial] { return Make<AppGallery>(pages, initial); }, options);
    struct QuitOnClose : qt::HostWindowDelegate {
        void windowWillClose(qt::HostWindow&) override { QApplication::quit(); }
    } quitOnClose;
    window.setDelegate(&quitOnClose);
    window.center();
    window.makeKeyAndOrderFront();
    return QApplication::exec();
}

}  // namespace plumloft
