#pragma once

// The building blocks the set-up screens share, in the older theme: titles and body texts, plain and text
// buttons, answer cards, removable rows and the website input row.

#include <QString>
#include <functional>

#include "viewkit/view.h"

namespace plumloft {

class AppConfig;

namespace setuprows {

const AppConfig& theme();
viewkit::View title(const QString& text);
viewkit::View bodyText(const QString& text);
viewkit::View sectionHeader(const QString& text);
viewkit::View plainButton(viewkit::View label, std::function<void()> action, bool enabled = true);
viewkit::View textButton(const QString& text, const viewkit::Color& color, std::function<void()> action);
// Content on the answer card's background, outlined while chosen.
viewkit::View cardBackground(viewkit::View content, bool selected);
// The plus and the text; font and colour come from around it.
viewkit::View addButtonLabel(const QString& text);
viewkit::View removableRow(const QString& text, std::function<void()> remove);
// A website field with its "Add" button, dimmed and inert until the text names a site.
viewkit::View siteInputRow(const QString& placeholder, const QString& text, std::function<void(QString)> edit,
                           std::function<void()> add);
viewkit::View stepColumn(viewkit::Views items);
viewkit::View scrolling(viewkit::View content, bool indicators = true);

}  // namespace setuprows
}  // namespace plumloft
