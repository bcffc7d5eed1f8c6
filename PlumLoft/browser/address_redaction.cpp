#include "PlumLoft/browser/address_redaction.h"

#include "platform/foundation/text.h"

namespace plumloft {
namespace {

bool beginsWithScheme(const QString& text) {
    const qsizetype separator = text.indexOf(QStringLiteral("://"));
    if (separator <= 0) {
        return false;
    }
    for (qsizetype i = 0; i < separator; ++i) {
        const QChar c = text[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!(letter || (i > 0 && other))) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString withoutQueryAndFragment(const QString& address) {
    for (qsizetype i = 0; i < address.size(); ++i) {
        if (address[i] == u'?' || address[i] == u'#') {
            return address.left(i);
        }
    }
    return address;
}

QString redactedLogValue(const QString& value) {
    return beginsWithScheme(text::trimmed(value)) ? withoutQueryAndFragment(value) : value;
}

QVariantMap redactedLogProperties(const QVariantMap& properties) {
    QVariantMap redacted = properties;
    for (auto it = redacted.begin(); it != redacted.end(); ++it) {
        if (it->typeId() == QMetaType::QString) {
            *it = redactedLogValue(it->toString());
        }
    }
    return redacted;
}

}  // namespace plumloft
