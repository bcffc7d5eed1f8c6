#include "PlumLoft/main-window/shell_notices_view.h"

#include <QFileInfo>
#include <QUrl>

#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "platform/pasteboard/pasteboard.h"
#include "platform/workspace/workspace.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ShellNoticeStyle {
    double spacing = 8;
    double padding = 14;
    double radius = 12;
    double iconSize = 18;
    double textSpacing = 4;
    double buttonHeight = 28;
    double buttonSpacing = 8;
    double closeSize = 24;
    double borderWidth = 1;
    double borderOpacity = 0.45;
};

const ShellNoticeStyle& noticeStyle() {
    static const ShellNoticeStyle s;
    return s;
}

View pill(const QString& title, PLPillKind kind, std::function<void()> action) {
    return Button(Text(title), std::move(action))
        .buttonStyle(PLPillButtonStyle(kind, noticeStyle().buttonHeight))
        .cursor(CursorShape::PointingHand);
}

}  // namespace

ShellNoticesView::ShellNoticesView(std::shared_ptr<ShellNotices> notices, Workspace* workspace, std::function<void()> reportBug)
    : notices_(this, std::move(notices)), workspace_(workspace), reportBug_(std::move(reportBug)) {}

View ShellNoticesView::notice(const ShellNotice& notice) {
    const ShellNoticeStyle& s = noticeStyle();
    ShellNotices* notices = notices_.get().get();
    const QString id = notice.id;
    const QString path = notice.path;
    Views buttons;
    if (notice.offersBugReport && reportBug_) {
        buttons.push_back(pill(QStringLiteral("Report a bug"), PLPillKind::primary, [notices, id, report = reportBug_] {
            notices->dismiss(id);
            report();
        }));
    }
    Views lines{Text(notice.title).font(DSFont::medium14()).foregroundStyle(DSColor::fgPrimary()).fixedSize(false, true),
                Text(notice.detail).font(DSFont::regular12()).foregroundStyle(DSColor::fgSecondary()).fixedSize(false, true)};
    if (!path.isEmpty()) {
        buttons.push_back(
            pill(QStringLiteral("Copy path"), PLPillKind::tertiary, [path] { Pasteboard::general().setString(path); }));
        if (Workspace* workspace = workspace_) {
            buttons.push_back(pill(QStringLiteral("Show in folder"), PLPillKind::tertiary, [workspace, path] {
                workspace->openURL(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
            }));
        }
        lines.push_back(Text(path)
                            .font(DSFont::regular12())
                            .foregroundStyle(DSColor::fgTertiary())
                            .lineLimit(2)
                            .truncationMode(TruncationMode::Middle));
    }
    if (!buttons.empty()) {
        lines.push_back(
            HStack(VerticalAlignment::center(), s.buttonSpacing, std::move(buttons)).padding(edges::top, s.textSpacing));
    }
    const View texts = VStack(HorizontalAlignment::leading(), s.textSpacing, std::move(lines));
    return HStack(VerticalAlignment::top(), s.spacing * 1.5,
                  {DSIconView(DSIcon::exclamationmarkTriangle, s.iconSize).foregroundStyle(DSColor::fgWarning()),
                   texts.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                   PLCircleIconButton(DSIcon::close, QStringLiteral("Dismiss"), s.closeSize,
                                      [notices, id] { notices->dismiss(id); })})
        .padding(s.padding)
        .background(RoundedRectangle(s.radius).fill(DSColor::bgSecondary()))
        .overlay(RoundedRectangle(s.radius).strokeBorder(DSColor::fgWarning().opacity(s.borderOpacity), s.borderWidth));
}

View ShellNoticesView::body() {
    if (!notices_.get()) {
        return EmptyView();
    }
    const std::vector<ShellNotice> all = notices_->notices();
    if (all.empty()) {
        return EmptyView();
    }
    Views stack;
    for (const ShellNotice& each : all) {
        stack.push_back(notice(each).id(each.id));
    }
    return VStack(HorizontalAlignment::leading(), noticeStyle().spacing, std::move(stack));
}

}  // namespace plumloft
