#include "PlumLoft/group-editor/group_apps_sheet.h"

#include "PlumLoft/group-editor/group_apps_form.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

// The picker's answer reaches the form first, then the sheet hears of the change.
PresentApplicationPicker changingAfter(PresentApplicationPicker present, std::shared_ptr<std::function<void()>> changed) {
    return [present = std::move(present), changed](std::function<void(std::optional<BlockedAppInfo>)> completion) {
        if (!present) {
            completion(std::nullopt);
            return;
        }
        present([completion = std::move(completion), changed](std::optional<BlockedAppInfo> picked) {
            completion(picked);
            if (*changed) {
                (*changed)();
            }
        });
    };
}

}  // namespace

GroupAppsSheet::GroupAppsSheet(std::vector<BlockedAppInfo> apps, RizovOdurivGlobalSettings* settings,
                               PresentApplicationPicker presentPicker, AppIconLookup iconOf,
                               std::function<void(std::vector<BlockedAppInfo>)> onClose,
                               std::function<void(std::vector<BlockedAppInfo>)> onChange)
    : form_(std::make_shared<GroupAppsForm>(std::move(apps), *settings, changingAfter(std::move(presentPicker), *changed_))),
      iconOf_(std::move(iconOf)),
      onClose_(std::move(onClose)),
      onChange_(std::move(onChange)) {
    // Kept with the form across rebuilds; the owner's latest `onChange` is read when it runs.
    **changed_ = [this] {
        revision_ = *revision_ + 1;
        if (onChange_) {
            onChange_((*form_)->result());
        }
    };
}

GroupAppsSheet::~GroupAppsSheet() {
    // A picker that answers after the sheet has gone changes nothing here.
    **changed_ = nullptr;
}

View GroupAppsSheet::row(const BlockedAppInfo& app, bool first) {
    Views items;
    if (const auto image = iconOf_ ? iconOf_(app) : std::nullopt) {
        items.push_back(View(Image(*image).resizable()).frame(28, 28));
    }
    items.push_back(Text(app.appName).font(DSFont::medium15()).foregroundColor(DSColor::fgPrimary()).lineLimit(1));
    items.push_back(Spacer(8));
    items.push_back(handCursor(Button(DSIconView(DSIcon::customTrash, 20)
                                          .foregroundColor(DSColor::fgNegative())
                                          .frame(30, 30)
                                          .contentShape(Rectangle()),
                                      [this, bundle = app.appBundle] {
                                          (*form_)->removeApp(bundle);
                                          (**changed_)();
                                      })
                                   .buttonStyle(buttonstyles::plain()))
                        .accessibilityLabel(QStringLiteral("Remove ") + app.appName));
    Views parts;
    if (!first) {
        parts.push_back(PLRowDivider(56));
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
        content.push_back(PLCard(0, {VStack(HorizontalAlignment::leading(), 0, std::move(rows))}));
    }
    content.push_back(PLAddButton(QStringLiteral("Add app"), PLPillKind::tertiary, [&form] { form.addApp(); }));
    return VStack(HorizontalAlignment::leading(), 0,
                  {WebsitesSheetHeader(QStringLiteral("Apps"), [this] { onClose_((*form_)->result()); }),
                   VStack(HorizontalAlignment::leading(), 16, std::move(content)).padding(EdgeInsets{0, 16, 24, 16})})
        .frame({.width = 440})
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
