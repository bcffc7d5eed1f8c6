#include "PlumLoft/group-editor/group_apps_sheet.h"

#include "PlumLoft/group-editor/editor_kit.h"
#include "PlumLoft/group-editor/group_apps_form.h"
#include "PlumLoft/ui-kit/design_tokens.h"

namespace plumloft {

using namespace viewkit;

namespace {

// The picker's answer reaches the form first, then redraws the sheet.
PresentApplicationPicker redrawingAfter(PresentApplicationPicker present, Binding<int> revision) {
    return [present = std::move(present), revision](std::function<void(std::optional<BlockedAppInfo>)> completion) {
        if (!present) {
            completion(std::nullopt);
            return;
        }
        present([completion = std::move(completion), revision](std::optional<BlockedAppInfo> picked) {
            completion(picked);
            revision.set(revision.get() + 1);
        });
    };
}

}  // namespace

GroupAppsSheet::GroupAppsSheet(std::vector<BlockedAppInfo> apps, RizovOdurivGlobalSettings* settings,
                               PresentApplicationPicker presentPicker, AppIconLookup iconOf,
                               std::function<void(std::vector<BlockedAppInfo>)> onClose)
    : form_(std::make_shared<GroupAppsForm>(std::move(apps), *settings,
                                            redrawingAfter(std::move(presentPicker), revision_.binding()))),
      iconOf_(std::move(iconOf)),
      onClose_(std::move(onClose)) {}

GroupAppsSheet::~GroupAppsSheet() = default;

View GroupAppsSheet::row(const BlockedAppInfo& app, bool first) {
    Views items;
    if (const auto image = iconOf_ ? iconOf_(app) : std::nullopt) {
        items.push_back(View(Image(*image).resizable()).frame(28, 28));
    }
    items.push_back(Text(app.appName).font(DSFont::medium15()).foregroundColor(DSColor::fgPrimary()).lineLimit(1));
    items.push_back(Spacer(8));
    items.push_back(editorkit::plainButton(editorkit::icon(DSIcon::customTrash, 20)
                                               .foregroundColor(DSColor::fgNegative())
                                               .frame(30, 30)
                                               .contentShape(Rectangle()),
                                           [this, bundle = app.appBundle] {
                                               (*form_)->removeApp(bundle);
                                               revision_ = *revision_ + 1;
                                           })
                        .accessibilityLabel(QStringLiteral("Remove ") + app.appName));
    Views parts;
    if (!first) {
        parts.push_back(editorkit::rowDivider(56));
    }
    parts.push_back(
        HStack(VerticalAlignment::center(), 12, std::move(items)).padding(EdgeInsets{0, 16, 0, 8}).frame({.height = 48}));
    return VStack(HorizontalAlignment::leading(), 0, std::move(parts));
}

View GroupAppsSheet::body() {
    GroupAppsForm& form = **form_;
    Views content;
    if (!form.apps().empty()) {
        Views rows;
        bool first = true;
        for (const BlockedAppInfo& app : form.apps()) {
            rows.push_back(row(app, first).id(app.appBundle));
            first = false;
        }
        content.push_back(editorkit::card(0, VStack(HorizontalAlignment::leading(), 0, std::move(rows))));
    }
    content.push_back(editorkit::addButton(QStringLiteral("Add app"), editorkit::PillKind::tertiary, [&form] { form.addApp(); }));
    return VStack(HorizontalAlignment::leading(), 0,
                  {editorkit::sheetHeader(QStringLiteral("Apps"), [this] { onClose_((*form_)->result()); }),
                   VStack(HorizontalAlignment::leading(), 16, std::move(content)).padding(EdgeInsets{0, 16, 24, 16})})
        .frame({.width = 440})
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
