#include "PlumLoft/group-editor/group_editor_sheets.h"

#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct SheetStyle {
    double narrowWidth = 400;
    double renameWidth = 420;
    double buttonHeight = 48;
    double spacing = 24;
    double saveButtonSize = 40;
    double saveIconSize = 18;
    double pillHeight = 28;
    double pillIconSize = 12;
};

const SheetStyle& groupSheetStyle() {
    static const SheetStyle shared;
    return shared;
}

// The sheets' shared frame: a fixed width on `bgPrimary`, drawn dark whatever the window's appearance.
View sheetFrame(View content, double width) {
    return std::move(content)
        .frame({.width = width})
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

View pill(const QString& title, PLPillKind kind, std::function<void()> action) {
    return Button(fullWidthButtonLabel(title), std::move(action))
        .buttonStyle(PLPillButtonStyle(kind, groupSheetStyle().buttonHeight));
}

View destructivePill(const QString& title, std::function<void()> action) {
    return Button(fullWidthButtonLabel(title), std::move(action))
        .buttonStyle(KivoDestructivePillStyle(groupSheetStyle().buttonHeight));
}

View heading(const QString& text) {
    return Text(text)
        .font(DSFont::medium20())
        .foregroundColor(DSColor::fgPrimary())
        .multilineTextAlignment(TextAlignment::Center)
        .fixedSize(false, true);
}

}  // namespace

View GroupConfirmSheet(const QString& title, const QString& confirmTitle, std::function<void()> onCancel,
                       std::function<void()> onConfirm) {
    return sheetFrame(VStack(HorizontalAlignment::center(), groupSheetStyle().spacing,
                             {heading(title), HStack(VerticalAlignment::center(), 16,
                                                     {pill(QStringLiteral("Cancel"), PLPillKind::secondary, std::move(onCancel))
                                                          .keyboardShortcut(KeyboardShortcut::cancelAction()),
                                                      destructivePill(confirmTitle, std::move(onConfirm))})
                                                  .cursor(CursorShape::PointingHand)})
                          .padding(EdgeInsets{groupSheetStyle().spacing, 16, groupSheetStyle().spacing, 16}),
                      groupSheetStyle().narrowWidth);
}

View GroupNoWindowSheet(std::function<void()> onAdd, std::function<void()> onRemove, std::function<void()> onCancel) {
    const QString title = QStringLiteral("Add a Time Window");
    return sheetFrame(
        VStack(HorizontalAlignment::center(), groupSheetStyle().spacing,
               {VStack(HorizontalAlignment::center(), 8,
                       {heading(title),
                        Text(QStringLiteral("Add at least one Limit or Block. Until then, this group blocks nothing."))
                            .font(DSFont::regular14())
                            .foregroundColor(DSColor::fgSecondary())
                            .multilineTextAlignment(TextAlignment::Center)
                            .fixedSize(false, true)}),
                VStack(HorizontalAlignment::center(), 12,
                       {pill(title, PLPillKind::primary, std::move(onAdd)).keyboardShortcut(KeyboardShortcut::defaultAction()),
                        HStack(VerticalAlignment::center(), 12,
                               {pill(QStringLiteral("Cancel"), PLPillKind::secondary, std::move(onCancel))
                                    .keyboardShortcut(KeyboardShortcut::cancelAction()),
                                destructivePill(QStringLiteral("Remove group"), std::move(onRemove))})})
                    .cursor(CursorShape::PointingHand)})
            .padding(EdgeInsets{groupSheetStyle().spacing, 16, groupSheetStyle().spacing, 16}),
        groupSheetStyle().narrowWidth);
}

View WebsiteTesterSheet(View tester, std::function<void()> onClose) {
    return VStack(HorizontalAlignment::center(), 0,
                  {WebsitesSheetHeader(QStringLiteral("Test a website"), std::move(onClose)),
                   std::move(tester).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
        .frame(720, 560)
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

GroupRenameSheet::GroupRenameSheet(QString name, QString placeholder, std::function<void()> onCancel,
                                   std::function<void(QString)> onSave)
    : name_(this, std::move(name)),
      placeholder_(std::move(placeholder)),
      onCancel_(std::move(onCancel)),
      onSave_(std::move(onSave)) {}

View GroupRenameSheet::body() {
    const auto save = [this] { onSave_(name_.get()); };
    const View field = PLFieldStyle(TextField(placeholder_, name_.binding()))
                           .focused(focused_)
                           .onSubmit(save)
                           .accessibilityLabel(QStringLiteral("Group name"));
    const View saveButton =
        handCursor(
            Button(
                View(Circle())
                    .foregroundColor(DSColor::bgAccent())
                    .frame(groupSheetStyle().saveButtonSize, groupSheetStyle().saveButtonSize)
                    .overlay(DSIconView(DSIcon::checkmark, groupSheetStyle().saveIconSize).foregroundColor(DSColor::fgPrimary()))
                    .contentShape(Circle()),
                save)
                .buttonStyle(buttonstyles::plain()))
            .accessibilityLabel(QStringLiteral("Save name"));
    return sheetFrame(VStack(HorizontalAlignment::center(), 0,
                             {WebsitesSheetHeader(QStringLiteral("Rename group"), onCancel_),
                              HStack(VerticalAlignment::center(), 8, {field, saveButton})
                                  .padding(EdgeInsets{0, groupSheetStyle().spacing, groupSheetStyle().spacing,
                                                      groupSheetStyle().spacing})}),
                      groupSheetStyle().renameWidth)
        .task([this](TaskContext& context) { context.sleep(0, [this] { focused_ = true; }); });
}

WebsitesToolPill::WebsitesToolPill(DSIcon icon, QString title, std::function<void()> action)
    : icon_(icon), title_(std::move(title)), action_(std::move(action)) {}

View WebsitesToolPill::body() {
    const Color& ink = *isHovering_ ? DSColor::fgPrimary() : DSColor::fgSecondary();
    return handCursor(Button(HStack(VerticalAlignment::center(), 6,
                                    {DSIconView(icon_, groupSheetStyle().pillIconSize),
                                     Text(title_).font(DSFont::medium14()).lineLimit(1)})
                                 .foregroundColor(ink)
                                 .padding(edges::horizontal, 12)
                                 .frame({.height = groupSheetStyle().pillHeight})
                                 .background(View(Capsule()).foregroundColor(DSColor::bgTertiary()))
                                 .contentShape(Capsule()),
                             action_)
                          .buttonStyle(buttonstyles::plain()))
        .onHover([this](bool hovering) { isHovering_ = hovering; });
}

}  // namespace plumloft
