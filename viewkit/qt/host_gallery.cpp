#include "viewkit/qt/host_gallery.h"

#include <QApplication>

#include "viewkit/controls.h"
#include "viewkit/qt/host_window.h"
#include "viewkit/testing/gallery.h"

namespace plumloft::viewkit::qt {

namespace {
struct HostBarStyle {
    Color bar = Color::dynamic(Color::white(), Color::hex(0x1E1E1E));
    Color count = Color::accent();
    double spacing = 10;
    double fieldWidth = 200;
    double sheetWidth = 340;
};

const HostBarStyle& barStyle() {
    static const HostBarStyle s;
    return s;
}

class HostBar : public Component {
public:
    View body() override {
        const auto& s = barStyle();
        const QString countText =
            clicks.get() == 1 ? QStringLiteral("Clicked once") : QStringLiteral("Clicked %1 times").arg(clicks.get());
        return HStack(s.spacing,
                      {Button(QStringLiteral("Count"), [this] { clicks.set(clicks.get() + 1); })
                           .buttonStyle(buttonstyles::borderedProminent())
                           .accessibilityIdentifier(QString::fromLatin1(galleryids::countButton)),
                       Text(countText)
                           .font(Font::system(15, Font::Weight::Semibold))
                           .foregroundStyle(s.count)
                           .accessibilityIdentifier(QString::fromLatin1(galleryids::countText)),
                       TextField(QStringLiteral("Type here"), typed.binding())
                           .frame({.width = s.fieldWidth})
                           .accessibilityIdentifier(QString::fromLatin1(galleryids::field)),
                       Text(typed->isEmpty() ? QStringLiteral("Nothing typed") : QStringLiteral("Typed: ") + typed.get())
                           .font(Font::system(15, Font::Weight::Semibold))
                           .accessibilityIdentifier(QString::fromLatin1(galleryids::echo)),
                       Spacer(),
                       Picker(QString(), scheme.binding(),
                              std::vector<PickerOption<ColorScheme>>{{ColorScheme::Light, QStringLiteral("Light")},
                                                                     {ColorScheme::Dark, QStringLiteral("Dark")}})
                           .pickerStyle(PickerStyle::Segmented)
                           .accessibilityIdentifier(QString::fromLatin1(galleryids::appearance)),
                       Button(QStringLiteral("Sheet…"), [this] { sheet.set(true); })
                           .accessibilityIdentifier(QString::fromLatin1(galleryids::sheetButton))
                           .sheet(sheet.binding(), [this] { return sheetContent(); }),
                       Button(QStringLiteral("Popover…"), [this] { popover.set(true); })
                           .accessibilityIdentifier(QString::fromLatin1(galleryids::popoverButton))
                           .popover(popover.binding(), Edge::Bottom,
                                    [] {
                                        return VStack(HorizontalAlignment::leading(), 8,
                                                      {Text(QStringLiteral("A popover")).font(Font::headline()),
                                                       Text(QStringLiteral("Click elsewhere or press Escape to close it."))})
                                            .padding(14)
                                            .frame({.width = 240});
                                    }),
                       Button(QStringLiteral("Alert…"), [this] { alert.set(true); })
                           .accessibilityIdentifier(QString::fromLatin1(galleryids::alertButton))
                           .alert(QStringLiteral("An alert"), alert.binding(),
                                  {AlertButton::normal(QStringLiteral("OK"), [] {}), AlertButton::cancel()},
                                  QStringLiteral("Alerts show as message boxes."))})
            .padding(EdgeInsets{10, 14, 10, 14})
            .background(View(s.bar).ignoresSafeArea())
            .preferredColorScheme(scheme.get());
    }

private:
    View sheetContent() {
        return VStack(HorizontalAlignment::leading(), 12,
                      {Text(QStringLiteral("A sheet")).font(Font::title2()),
                       Text(QStringLiteral("Sheets show as modal windows over their parent.")),
                       TextField(QStringLiteral("Name"), sheetName.binding()),
                       HStack({Spacer(), Button(QStringLiteral("Done"), [this] { sheet.set(false); })
                                             .keyboardShortcut(KeyboardShortcut::defaultAction())
                                             .accessibilityIdentifier(QString::fromLatin1(galleryids::sheetDone))})})
            .padding(20)
            .frame({.width = barStyle().sheetWidth});
    }

    State<int> clicks{this, 0};
    State<QString> typed{this};
    State<QString> sheetName{this};
    State<bool> sheet{this, false};
    State<bool> popover{this, false};
    State<bool> alert{this, false};
    State<ColorScheme> scheme{this, ColorScheme::Light};
};
}  // namespace

View HostGalleryView() {
    return VStack(0, {Make<HostBar>(), testing::GalleryView()});
}

int runGalleryWindow() {
    testing::registerGalleryImages();
    WindowOptions options;
    options.identifier = QStringLiteral("gallery");
    options.title = QStringLiteral("PlumLoft — viewkit gallery");
    options.contentSize = hostGallerySize();
    options.minSize = QSizeF(800, 600);
    HostWindow window([] { return HostGalleryView(); }, options);
    struct QuitOnClose : HostWindowDelegate {
        void windowWillClose(HostWindow&) override { QApplication::quit(); }
    } quitOnClose;
    window.setDelegate(&quitOnClose);
    window.center();
    window.makeKeyAndOrderFront();
    return QApplication::exec();
}

}  // namespace plumloft::viewkit::qt
