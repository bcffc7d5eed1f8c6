#pragma once

#include <QString>
#include <vector>

#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft::testing {

// Ten always-active groups of `rulesPerGroup` generated website rules each, mostly "contains" host rules as
// sites are usually added, with specific-page, prefix, suffix, exact and allow rules among them. The fifth
// group holds a "contains" rule for "news-site-42.example". The same count gives the same rules every time.
std::vector<RizovOdurivInstance> decisionCorpusGroups(int rulesPerGroup);

// `count` addresses as browsers report them, built around the hosts of the groups' host rules so that about a
// third are caught: ports, user info, punycode and international hosts, upper case, trailing dots, "www.",
// queries, fragments and escapes, IPv6 literals. About one in eight is a page of one of the other rules
// (specific-page, prefix, suffix, exact or allowing), most of them reaching it. The same groups give the same addresses every
// time.
std::vector<QString> decisionCorpusAddresses(const std::vector<RizovOdurivInstance>& groups, int count);

}  // namespace plumloft::testing
