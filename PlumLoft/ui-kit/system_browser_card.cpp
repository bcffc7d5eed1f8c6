#include "PlumLoft/ui-kit/system_browser_card.h"

#include <algorithm>

#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/browser/system_browser_access_row.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/pasteboard/pasteboard.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr char kDiaBundleId[] = "company.thebrowser.dia";

// The small pill of the settings screens.
View smallPill(const QString& title, std::function<void()> action) {
    const View label = Text(title)
                           .font(SystemFont::bodySemibold())
                           .foregroundColor(DSColor::fgPrimary())
                           .padding(EdgeInsets{6, 12, 6, 12})
                           .background(View(Capsule()).foregroundColor(DSColor::bgTertiary()))
                           .contentShape(Capsule());
    return Button(label, std::move(action)).buttonStyle(buttonstyles::plain()).cursor(CursorShape::PointingHand);
}

// What to do in the browser that "Add extension" opened, or why it could not be opened.
QString extensionHelpText(const SystemBrowserAccess::ExtensionHelp& help) {
    const bool chromium = help.page.startsWith(QLatin1String("chrome:"));
    const bool folderPage = chromium || help.page.startsWith(QLatin1String("about:"));
    QString text = help.openError ? QStringLiteral("PlumLoft could not open %1 (%2). Open %3 in it yourself. ")
                                        .arg(help.browserName, *help.openError, help.page)
                   : help.opened ? QStringLiteral("PlumLoft opened %1 on %2. ").arg(help.browserName, help.page)
                                 : QStringLiteral("PlumLoft is opening %1 on %2\u2026 ").arg(help.browserName, help.page);
    if (help.step == SystemBrowserAccess::ExtensionHelp::Step::turnOn) {
        return text + QStringLiteral("There, switch \"PlumLoft Blocker\" on.");
    }
    if (const auto store = SystemBrowserAccess::extensionStoreURL(); store && help.page == store->toString(QUrl::FullyEncoded)) {
        // The Chromium family's store: it installs the extension for good and keeps it up to date.
        return text + QStringLiteral("There, choose \"Add to %1\".").arg(help.browserName);
    }
    if (help.step == SystemBrowserAccess::ExtensionHelp::Step::update) {
        text += QStringLiteral("Replace the old version: ");
    }
    if (!help.package.isEmpty()) {
        return text + QStringLiteral(
                          "Firefox ESR keeps PlumLoft's extension for good once it takes add-ons that aren't signed. There, "
                          "accept the warning and set xpinstall.signatures.required to false. Then open about:addons, "
                          "choose \"Install Add-on From File\u2026\" under the gear and pick this file:");
    }
    if (chromium) {
        text += QStringLiteral(
            "There, turn on Developer mode, choose \"Load unpacked\" and select this folder, PlumLoft's browser extension "
            "(the same for every browser):");
    } else if (folderPage) {
        text += QStringLiteral(
            "There, choose \"Load Temporary Add-on\u2026\" and select manifest.json in this folder, PlumLoft's browser "
            "extension. Firefox keeps it until it restarts.");
    } else {
        text += QStringLiteral(
            "There, add \"PlumLoft Blocker\". Or load PlumLoft's browser extension from this folder on about:debugging:");
    }
    if (help.folder.isEmpty()) {
        text += QStringLiteral(" PlumLoft's browser extension is missing from this installation: reinstall PlumLoft.");
    }
    return text;
}

View divider(double inset) {
    return View(Rectangle()).foregroundColor(DSColor::separatorPrimary()).frame({.height = 1}).padding(edges::leading, inset);
}

}  // namespace

const Font& SystemFont::pageTitle() {
    static const Font font = designFont(22, Font::Weight::Medium);
    return font;
}
const Font& SystemFont::stepTitle() {
    static const Font font = designFont(24, Font::Weight::Medium);
    return font;
}
const Font& SystemFont::body() {
    static const Font font = designFont(13, Font::Weight::Regular);
    return font;
}
const Font& SystemFont::bodyMedium() {
    static const Font font = designFont(13, Font::Weight::Medium);
    return font;
}
const Font& SystemFont::bodySemibold() {
    static const Font font = designFont(13, Font::Weight::Semibold);
    return font;
}

QString systemBrowserAccessExplanation() {
    return QStringLiteral(
        "To block websites, PlumLoft checks the address of the front tab. You add the PlumLoft "
        "extension to each browser once.");
}

std::shared_ptr<SystemBrowserAccess> sharedSystemBrowserAccess() {
    SystemBrowserAccess* access = SystemBrowserAccess::shared();
    return access ? std::shared_ptr<SystemBrowserAccess>(std::shared_ptr<void>(), access) : nullptr;
}

SystemBrowserCard::SystemBrowserCard(std::shared_ptr<SystemBrowserAccess> access) : access_(this, std::move(access)) {}

View SystemBrowserCard::body() {
    Views rows;
    const auto& list = access_->rows.get();
    for (size_t i = 0; i < list.size(); ++i) {
        const SystemBrowserAccess::Row& row = list[i];
        const SystemBrowserRowText text = systemBrowserRowText(row);
        Views controls;
        if (!text.status.isEmpty()) {
            Views status;
            if (text.positive) {
                status.push_back(Image(dsicon::imageName(DSIcon::checkmark))
                                     .resizable()
                                     .renderingMode(Image::RenderingMode::Template)
                                     .frame(16, 16));
            }
            status.push_back(Text(text.status).font(SystemFont::bodyMedium()));
            controls.push_back(HStack(VerticalAlignment::center(), 6, std::move(status))
                                   .foregroundColor(text.positive ? DSColor::fgPositive() : DSColor::fgSecondary())
                                   .accessibilityElement(AccessibilityChildBehavior::Combine));
        }
        if (text.button) {
            // On this system a browser is reached only through PlumLoft's extension, so every button leads to it.
            SystemBrowserAccess* access = access_.get().get();
            const SystemBrowser browser = row.browser;
            const QString label = *text.button == QLatin1String("Add extension")
                                      ? QStringLiteral("Add extension to ") + row.browser.name
                                      : *text.button + QStringLiteral(" PlumLoft's extension in ") + row.browser.name;
            controls.push_back(smallPill(*text.button, [access, browser] { access->allow(browser); }).accessibilityLabel(label));
        }
        Views names{Text(row.browser.name).font(DSFont::medium15()).foregroundColor(DSColor::fgPrimary())};
        if (!text.detail.isEmpty()) {
            names.push_back(
                Text(text.detail).font(SystemFont::body()).foregroundColor(DSColor::fgSecondary()).fixedSize(false, true));
        }
        if (i > 0) {
            rows.push_back(divider(56));
        }
        rows.push_back(HStack(VerticalAlignment::center(), 12,
                              {VStack(HorizontalAlignment::leading(), 2, std::move(names))
                                   .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                               HStack(VerticalAlignment::center(), 10, std::move(controls))})
                           .padding(edges::vertical, 8)
                           .frame({.minHeight = 52})
                           .padding(EdgeInsets{0, 16, 0, 12})
                           .id(row.browser.bundleId));
    }
    return VStack(HorizontalAlignment::leading(), 0, std::move(rows))
        .padding(edges::vertical, 2)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(View(RoundedRectangle(16)).foregroundColor(DSColor::bgSecondary()));
}

SystemBrowserNotes::SystemBrowserNotes(std::shared_ptr<SystemBrowserAccess> access) : access_(this, std::move(access)) {}

bool SystemBrowserNotes::showsDiaNote(const SystemBrowserAccess& access) {
    const auto& rows = access.rows.get();
    return std::any_of(rows.begin(), rows.end(),
                       [](const SystemBrowserAccess::Row& row) { return row.browser.bundleId == QLatin1String(kDiaBundleId); });
}

View SystemBrowserNotes::body() {
    Views notes;
    const auto& rows = access_->rows.get();
    if (std::any_of(rows.begin(), rows.end(),
                    [](const SystemBrowserAccess::Row& row) { return row.access != SystemBrowserAccess::Access::allowed; })) {
        const std::optional<SystemBrowserAccess::ExtensionHelp>& help = access_->extensionHelp.get();
        notes.push_back(Text(help ? extensionHelpText(*help)
                                  : QStringLiteral("\"Add extension\" opens the browser where it takes PlumLoft's extension "
                                                   "and shows the folder to load it from. The row shows \"Allowed\" once "
                                                   "the extension is connected."))
                            .font(SystemFont::body())
                            .foregroundColor(DSColor::fgSecondary())
                            .fixedSize(false, true)
                            .accessibilityIdentifier(QString::fromLatin1(systembrowserids::extensionHelp)));
        // Switching an installed extension on takes no folder; Firefox ESR takes the package instead.
        if (help && !help->folder.isEmpty() && help->step != SystemBrowserAccess::ExtensionHelp::Step::turnOn) {
            const QString folder = help->package.isEmpty() ? help->folder : help->package;
            notes.push_back(
                HStack(VerticalAlignment::center(), 8,
                       {Text(folder)
                            .font(SystemFont::bodyMedium())
                            .foregroundColor(DSColor::fgPrimary())
                            .textSelection(true)
                            .fixedSize(false, true)
                            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                            .accessibilityIdentifier(QString::fromLatin1(systembrowserids::extensionFolder)),
                        smallPill(QStringLiteral("Copy"), [folder] { Pasteboard::general().setString(folder); })
                            .accessibilityLabel(help->package.isEmpty() ? QStringLiteral("Copy the extension's folder")
                                                                        : QStringLiteral("Copy the extension's file"))}));
        }
    }
    if (showsDiaNote(*access_)) {
        notes.push_back(Text(QStringLiteral("Due to technical limitations, PlumLoft cannot redirect in Dia. Instead, "
                                            "blocking opens a new tab. This is as effective, but be aware that multiple "
                                            "'blocked' tabs can accumulate."))
                            .font(SystemFont::body())
                            .foregroundColor(DSColor::fgSecondary())
                            .fixedSize(false, true));
    }
    return VStack(HorizontalAlignment::leading(), 8, std::move(notes));
}

SystemBrowserAccessList::SystemBrowserAccessList(std::shared_ptr<SystemBrowserAccess> access) : access_(std::move(access)) {}

View SystemBrowserAccessList::body() {
    SystemBrowserAccess* access = access_.get();
    Retained<Subscription>* shown = &watchWhileShown_;
    return VStack(HorizontalAlignment::leading(), 16,
                  {Text(systemBrowserAccessExplanation())
                       .font(DSFont::regular14())
                       .lineSpacing(4)
                       .foregroundColor(DSColor::fgSecondary())
                       .fixedSize(false, true),
                   Make<SystemBrowserCard>(access_)
                       .onAppear([access, shown] {
                           access->startObserving();
                           **shown = access->watchWhileShown();
                       })
                       .onDisappear([shown] { (*shown)->reset(); }),
                   Make<SystemBrowserNotes>(access_)})
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
}

}  // namespace plumloft
