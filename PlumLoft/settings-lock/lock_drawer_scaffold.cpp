#include "PlumLoft/settings-lock/lock_drawer_scaffold.h"

#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct LockDrawerStyleTable {
    double drawerWidth = 420;
    double contentSpacing = 24;
    double contentTop = 8;
    double sidePadding = 16;
    double lineSpacing = 4;
    double footerPadding = 16;
    double pillHeight = 48;
    double footerSpacing = 12;
    double dialogWidth = 380;
    double dialogSpacing = 24;
    double dialogTextSpacing = 8;
    EdgeInsets dialogPadding{24, 16, 16, 16};
};

const LockDrawerStyleTable& scaffoldStyle() {
    static const LockDrawerStyleTable s;
    return s;
}

View fullWidthLabel(const QString& title) {
    return Text(title).frame({.maxWidth = kInfinity});
}

}  // namespace

std::shared_ptr<const ButtonStyle> SystemDestructivePillStyle(bool filled, double height) {
    return filled ? PLPillButtonStyle(DSColor::fgPrimary(), DSColor::bgNegative(), height)
                  : PLPillButtonStyle(DSColor::fgNegative(), DSColor::bgSecondary(), height);
}

View LockPrimaryPill(const QString& title, std::function<void()> action) {
    return handCursor(Button(fullWidthLabel(title), std::move(action))
                          .buttonStyle(PLPillButtonStyle(PLPillKind::primary, scaffoldStyle().pillHeight))
                          .keyboardShortcut(KeyboardShortcut::defaultAction()));
}

View LockArmedFooter(std::function<void()> onRemove, std::function<void()> onDone) {
    const auto& s = scaffoldStyle();
    return HStack(VerticalAlignment::center(), s.footerSpacing,
                  {handCursor(Button(fullWidthLabel(QStringLiteral("Remove")), std::move(onRemove))
                                  .buttonStyle(SystemDestructivePillStyle(false, s.pillHeight))),
                   LockPrimaryPill(QStringLiteral("Done"), std::move(onDone))});
}

View LockDrawerScaffold(const QString& title, const QString& description, std::function<void()> onClose, View content,
                        View footer) {
    const auto& s = scaffoldStyle();
    return VStack(HorizontalAlignment::center(), 0,
                  {WebsitesSheetHeader(title, std::move(onClose)),
                   VStack(HorizontalAlignment::center(), s.contentSpacing,
                          {Text(description)
                               .font(DSFont::regular16())
                               .foregroundStyle(DSColor::fgSecondary())
                               .multilineTextAlignment(TextAlignment::Center)
                               .lineSpacing(s.lineSpacing)
                               .fixedSize(false, true)
                               .frame({.maxWidth = kInfinity})
                               .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding}),
                           std::move(content)})
                       .padding(EdgeInsets{s.contentTop, 0, 0, 0})
                       .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding}),
                   std::move(footer).padding(s.footerPadding)})
        .frame({.width = s.drawerWidth})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea());
}

View LockConfirmDialog(const LockConfirmContent& content, std::function<void()> onCancel, std::function<void()> onConfirm) {
    const auto& s = scaffoldStyle();
    Views texts{Text(content.title)
                    .font(DSFont::medium20())
                    .foregroundStyle(DSColor::fgPrimary())
                    .multilineTextAlignment(TextAlignment::Center)
                    .fixedSize(false, true)
                    .accessibilityAddTraits(traits::header)};
    if (content.message) {
        texts.push_back(Text(*content.message)
                            .font(DSFont::regular16())
                            .foregroundStyle(DSColor::fgSecondary())
                            .lineSpacing(s.lineSpacing)
                            .multilineTextAlignment(TextAlignment::Center)
                            .fixedSize(false, true));
    }
    const bool destructive = content.role == LockConfirmContent::Role::destructive;
    View confirm = Button(fullWidthLabel(content.confirmTitle), std::move(onConfirm))
                       .buttonStyle(destructive ? SystemDestructivePillStyle(true, s.pillHeight)
                                                : PLPillButtonStyle(PLPillKind::primary, s.pillHeight));
    if (!destructive) {
        confirm = confirm.keyboardShortcut(KeyboardShortcut::defaultAction());
    }
    return VStack(HorizontalAlignment::center(), s.dialogSpacing,
                  {VStack(HorizontalAlignment::center(), s.dialogTextSpacing, std::move(texts)),
                   HStack(VerticalAlignment::center(), s.footerSpacing,
                          {handCursor(Button(fullWidthLabel(content.cancelTitle), std::move(onCancel))
                                          .buttonStyle(PLPillButtonStyle(PLPillKind::secondary, s.pillHeight))
                                          .keyboardShortcut(KeyboardShortcut::cancelAction())),
                           handCursor(confirm)})
                       .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding})})
        .padding(s.dialogPadding)
        .frame({.width = s.dialogWidth})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea());
}

}  // namespace plumloft
