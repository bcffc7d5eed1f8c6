#include "PlumLoft/startup/qt_platform_adapters.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include "PlumLoft/startup/qt_app_windows.h"
#include "platform/foundation/text_logger.h"
#include "viewkit/qt/palette.h"
#include "viewkit/qt/status_item.h"
#include "viewkit/views.h"

namespace plumloft {

// --- QtApplicationShell ---

QtApplicationShell::QtApplicationShell() {
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        wasActive_ = application->applicationState() == Qt::ApplicationActive;
        stateConnection_ =
            QObject::connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                const bool active = state == Qt::ApplicationActive;
                if (active == wasActive_) {
                    return;
                }
                wasActive_ = active;
                if (activation_) {
                    activation_(active);
                }
            });
        application->installEventFilter(this);
    }
}

QtApplicationShell::~QtApplicationShell() {
    QObject::disconnect(stateConnection_);
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool QtApplicationShell::isActive() const {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return application && application->applicationState() == Qt::ApplicationActive;
}

void QtApplicationShell::activateIgnoringOtherApps() {
    // The window that is shown next takes the focus; a visible one is brought forward now.
    if (QWidget* window = QApplication::activeWindow()) {
        window->raise();
        window->activateWindow();
    }
}

void QtApplicationShell::hideApplication() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isWindow() && !(window->windowFlags() & Qt::Tool)) {
            window->hide();
        }
    }
}

void QtApplicationShell::quit() {
    // Not quit(): that asks every window to close first and gives up when one refuses, as a block window does.
    // The decision to end has been taken already.
    QCoreApplication::exit(0);
}

bool QtApplicationShell::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() && hideShortcut_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Command is the Control key on these keyboards.
        if (key->key() == Qt::Key_H && key->modifiers() == Qt::ControlModifier && hideShortcut_()) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// --- MessageBoxAlerts ---

namespace {

bool canShowWindows() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

constexpr int kAlertIconSide = 64;

void presentMessageBox(QWidget* parent, const AlertSpec& alert, Alerts::Answer answer) {
    if (!canShowWindows()) {
        log(LogCategory::APP, QStringLiteral("Alert not shown (no display): ") + alert.message);
        if (answer) {
            answer(-1);
        }
        return;
    }
    auto* box =
        new QMessageBox(QMessageBox::Information, QStringLiteral("PlumLoft"), alert.message, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("plumloftAlert"));
    // The application's own icon, as its alerts carry on every desktop, rather than a generic symbol.
    const QImage icon = viewkit::ImageCatalog::shared().image(QStringLiteral("app/plumloft"));
    if (!icon.isNull()) {
        const double ratio = box->devicePixelRatioF();
        QPixmap pixmap = QPixmap::fromImage(
            icon.scaled(QSize(kAlertIconSide, kAlertIconSide) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        box->setIconPixmap(pixmap);
    }
    box->setInformativeText(alert.informativeText);
    // The interface is dark only, whatever the desktop's colours.
    viewkit::qt::styleMessageBox(*box, viewkit::ColorScheme::Dark);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
    std::vector<QAbstractButton*> buttons;
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        buttons.push_back(box->addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    }
    box->setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    const int last = static_cast<int>(buttons.size()) - 1;
    const int cancel = alert.cancelButton >= 0 && alert.cancelButton <= last ? alert.cancelButton : last;
    // Left to itself, the box would take its one button of the reject role, whatever it does, for Escape.
    box->setEscapeButton(buttons[static_cast<size_t>(cancel)]);
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, answer, cancel](int) {
        int chosen = -1;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (box->clickedButton() == buttons[i]) {
                chosen = static_cast<int>(i);
            }
        }
        // Closing the box by the window manager answers as Escape does.
        if (chosen < 0) {
            chosen = cancel;
        }
        if (answer) {
            answer(chosen);
        }
    });
    box->show();
    box->raise();
    box->activateWindow();
}

}  // namespace

void MessageBoxAlerts::runModal(const AlertSpec& alert, Answer answer) {
    presentMessageBox(nullptr, alert, std::move(answer));
}

void MessageBoxAlerts::beginSheet(AppWindow& window, const AlertSpec& alert, Answer answer) {
    auto* host = dynamic_cast<HostAppWindow*>(&window);
    presentMessageBox(host ? host->host().widget() : nullptr, alert, std::move(answer));
}

// --- TrayStatusItem ---

TrayStatusItem::TrayStatusItem() : item_(std::make_unique<viewkit::qt::StatusItem>(QStringLiteral("PlumLoft"))) {
    item_->setImage(viewkit::ImageCatalog::shared().image(QStringLiteral("app/PlumLoftLogo"), 2.0), true);
    visibilityChanged_ = item_->visibilityChanged.connect([this](bool visible) {
        if (visibility_) {
            visibility_(visible);
        }
    });
}

TrayStatusItem::~TrayStatusItem() = default;

void TrayStatusItem::show() {
    item_->show();
}

bool TrayStatusItem::isVisible() const {
    return item_->isVisible();
}

void TrayStatusItem::setTitle(const QString& text, bool badge) {
    std::vector<viewkit::qt::StatusTitleRun> runs;
    if (badge) {
        runs.push_back({QStringLiteral(" \u25CF"), viewkit::Color::orange()});
    }
    runs.push_back({text, std::nullopt});
    item_->setTitle(std::move(runs));
}

void TrayStatusItem::popUpMenu(const std::vector<viewkit::MenuItem>& items) {
    item_->popUpMenu(items);
}

void TrayStatusItem::setClickHandler(std::function<void(StatusItemClick)> handler) {
    if (!handler) {
        item_->setClickHandler({});
        return;
    }
    item_->setClickHandler([handler = std::move(handler)](viewkit::qt::StatusItemClick click) {
        handler(click == viewkit::qt::StatusItemClick::Secondary ? StatusItemClick::secondary : StatusItemClick::primary);
    });
}

}  // namespace plumloft
