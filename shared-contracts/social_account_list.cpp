#include "shared-contracts/social_account_list.h"

#include <optional>
#include <set>

namespace plumloft::SocialAccountList {
namespace {

// An optional sign and ASCII digits only, within the 64-bit range; "02" reads as 2.
std::optional<qint64> decimalInteger(const QString& text) {
    int start = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        start = 1;
    }
    if (start == text.size()) {
        return std::nullopt;
    }
    for (int i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

bool canAddAccount(const std::vector<SocialAccount>& accounts) {
    return accounts.size() < static_cast<size_t>(maxAccounts);
}

QString nextLabel(const std::vector<SocialAccount>& accounts) {
    std::set<qint64> taken;
    for (const SocialAccount& account : accounts) {
        // Only U+0020 separates words; runs of spaces make no empty words.
        const QStringList words = account.label().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 2 && words[0] == QLatin1String("Account")) {
            if (const auto n = decimalInteger(words[1])) {
                taken.insert(*n);
            }
        }
    }
    qint64 n = 1;
    while (taken.count(n)) {
        ++n;
    }
    return QStringLiteral("Account %1").arg(n);
}

std::vector<SocialAccount> ensuringDefault(const std::vector<SocialAccount>& accounts, const QString& defaultID) {
    if (!accounts.empty()) {
        return accounts;
    }
    return {SocialAccount(defaultID, QStringLiteral("Account 1"), std::nullopt)};
}

}  // namespace plumloft::SocialAccountList
