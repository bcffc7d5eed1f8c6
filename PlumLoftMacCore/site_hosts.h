#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// Hosts of URLs and typed sites, and the test for the application's own pages, which are never paused or
// blocked.
namespace SiteHosts {

// The product's web site: it and every subdomain count as own pages.
inline constexpr char productWebDomain[] = "plumloft.app";

// The host of the outside feedback survey form (the service setting "feedback_survey_url"); it counts as an own
// page, its subdomains do not. Empty when the survey is not set up.
QString feedbackSurveyHost();

// The host of a URL or a typed site ("https://" is assumed when the text holds no "://"), lower-case and
// without trailing dots; none when the text is not RFC 3986 syntax or has no host. A host of dots only comes
// back empty. Non-ASCII host names come back in their ASCII (punycode) form, as browsers report them.
std::optional<QString> host(const QString& text);

// True for the application's own pages: a file inside its installed resources (compared by canonical path,
// so links and ".." cannot dress another file up as ours), the product's web site and its subdomains, and the
// feedback survey host.
bool isOwnPage(const QString& url);

// The host is the domain or one of its subdomains; the domain is lower-cased, the host is taken as given.
bool isSameOrSubdomain(const QString& host, const QString& domain);

}  // namespace SiteHosts
}  // namespace plumloft
