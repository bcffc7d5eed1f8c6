#pragma once

#include <QString>
#include <vector>

#include "shared-contracts/social_account.h"

namespace plumloft::SocialAccountList {

// The most slots a list holds; only canAddAccount applies it.
inline constexpr int maxAccounts = 10;

bool canAddAccount(const std::vector<SocialAccount>& accounts);
// "Account n" with the smallest n from 1 up that no label of the form "Account <integer>" takes.
QString nextLabel(const std::vector<SocialAccount>& accounts);
// The list unchanged, or for an empty list one slot with `defaultID` labelled "Account 1" on the default store.
std::vector<SocialAccount> ensuringDefault(const std::vector<SocialAccount>& accounts, const QString& defaultID);

}  // namespace plumloft::SocialAccountList
