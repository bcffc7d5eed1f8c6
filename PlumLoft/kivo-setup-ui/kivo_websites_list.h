#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/model/kivo.h"
#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

// The list after adding what was typed, normalised: none when the text names no site or the site is listed.
std::optional<std::vector<QString>> sitesAddingTyped(const std::vector<QString>& sites, const QString& typed);

// The websites a Kivo blocks, each with a remove button, then a field that adds a normalised entry. Edits only
// `sites`, through the binding; the host owns the typed text, so a half-typed entry survives redraws. Its rows
// go into the host's stack.
viewkit::Views KivoWebsitesList(viewkit::Binding<Kivo> kivo, viewkit::Binding<QString> newSite);

}  // namespace plumloft
