#include "platform/pasteboard/pasteboard_qt.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/foundation/text_logger.h"

namespace plumloft {

namespace {
QClipboard* clipboard() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        logOnce(LogCategory::DBUG, QStringLiteral("pasteboardWithoutGui"),
                QStringLiteral("Pasteboard: no GUI application, so no clipboard"));
        return nullptr;
    }
    return QGuiApplication::clipboard();
}

Pasteboard*& replacement() {
    static Pasteboard* pasteboard = nullptr;
    return pasteboard;
}
}  // namespace

void QtPasteboard::clearContents() {
    if (QClipboard* c = clipboard()) {
        c->clear(QClipboard::Clipboard);
    }
}

void QtPasteboard::setString(const QString& text) {
    if (QClipboard* c = clipboard()) {
        c->setText(text, QClipboard::Clipboard);
    }
}

std::optional<QString> QtPasteboard::string() const {
    QClipboard* c = clipboard();
    if (!c) {
        return std::nullopt;
    }
    const QString text = c->text(QClipboard::Clipboard);
    if (text.isNull()) {
        return std::nullopt;
    }
    return text;
}

Pasteboard& Pasteboard::general() {
    if (Pasteboard* test = replacement()) {
        return *test;
    }
    static QtPasteboard system;
    return system;
}

void Pasteboard::setGeneralForTesting(Pasteboard* pasteboard) {
    replacement() = pasteboard;
}

}  // namespace plumloft
