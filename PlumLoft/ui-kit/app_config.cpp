#include "PlumLoft/ui-kit/app_config.h"

namespace plumloft {

viewkit::Color colorFromHex(const QString& hex, double alpha) {
    QString text = hex.trimmed().toUpper();
    if (text.startsWith(QLatin1Char('#'))) {
        text.remove(0, 1);
    }
    if (text.size() > 6) {
        text = text.right(6);
    }
    // The leading run of hexadecimal digits, after blanks and an optional "0X".
    QStringView digits = QStringView(text).trimmed();
    if (digits.startsWith(QLatin1String("0X"))) {
        digits = digits.mid(2);
    }
    quint64 value = 0;
    for (const QChar c : digits) {
        const int digit = c.isDigit() && c.unicode() < 128                   ? c.unicode() - '0'
                          : (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ? c.unicode() - 'A' + 10
                                                                             : -1;
        if (digit < 0) {
            break;
        }
        value = value * 16 + quint64(digit);
    }
    const auto component = [value](int shift) { return double((value >> shift) & 0xFF) / 255.0; };
    return viewkit::Color::rgb(component(16), component(8), component(0), alpha);
}

AppConfig::AppConfig() = default;

const AppConfig& themeOf(const viewkit::EnvironmentValues& environment) {
    if (const auto theme = environment.object<AppConfig>()) {
        return *theme;
    }
    static const AppConfig fallback;
    return fallback;
}

}  // namespace plumloft
