#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "PlumLoft/startup/relaunch_helper_registration.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

void RelaunchRegistrationHost::presentApprovalAlert(std::function<void(bool openLoginItems)> answer) {
    // Nobody could answer a modal alert without a display; the registration stays waiting for approval.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        log(LogCategory::APP, QStringLiteral("Relaunch helper approval alert not shown: no display"));
        return;
    }
    QMessageBox alert(QMessageBox::Information, QStringLiteral("One More Step to Enable Relaunch"),
                      QStringLiteral("One More Step to Enable Relaunch"));
    alert.setInformativeText(QStringLiteral(
        "The system needs your permission before PlumLoft can relaunch itself if it's force-quit. Open your system "
        "settings' startup applications, then allow PlumLoft there."));
    QPushButton* open = alert.addButton(QStringLiteral("Open Login Items"), QMessageBox::AcceptRole);
    alert.addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    alert.setDefaultButton(open);
    alert.raise();
    alert.activateWindow();
    alert.exec();
    answer(alert.clickedButton() == open);
}

}  // namespace plumloft
