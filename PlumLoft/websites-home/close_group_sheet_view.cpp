#include "PlumLoft/websites-home/close_group_sheet_view.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/websites-home/close_group_sheet_model.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "PlumLoft/websites-home/websites_environment.h"
#include "PlumLoft/websites-home/websites_kit.h"
#include "platform/foundation/clock.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

View clockRow(const QString& text, const Color& iconColor, const Color& textColor) {
    return HStack(VerticalAlignment::center(), 16,
                  {designIcon(QStringLiteral("ds-clock"), 20, iconColor),
                   Text(text).font(DSFont::medium16()).foregroundColor(textColor).lineLimit(1).fixedSize(), Spacer()})
        .padding(16)
        .background(View(RoundedRectangle(16)).foregroundColor(DSColor::bgSecondary()))
        .contentShape(RoundedRectangle(16));
}

}  // namespace

WebsitesCloseGroupSheet::WebsitesCloseGroupSheet(QUuid groupId, std::function<void()> onClose)
    : groupId_(groupId), onClose_(std::move(onClose)) {}

View WebsitesCloseGroupSheet::body() {
    WebsitesEnvironment& env = *environment_;
    const auto model = std::make_shared<CloseGroupSheetModel>(groupId_, env.engine, env.settings,
                                                              QuickDisableDrawerState::shared(), env.suite, env.center, onClose_);
    const Date now = Clock::current().now();
    const View middle = TimelineView(TimelineSchedule::periodic(now, 1), [model](Date at) {
        const CloseGroupSheetModel::Middle content = model->middleContent(at);
        switch (content.kind) {
        case CloseGroupSheetModel::Middle::Kind::wait:
            return clockRow(content.waitText, DSColor::fgTertiary(), DSColor::fgTertiary());
        case CloseGroupSheetModel::Middle::Kind::nothing:
            return EmptyView();
        case CloseGroupSheetModel::Middle::Kind::durations:
            break;
        }
        Views buttons;
        for (const auto& [seconds, label] : content.durations) {
            buttons.push_back(Button(clockRow(label, DSColor::fgSecondary(), DSColor::fgPrimary()),
                                     [model, seconds = seconds] { model->disableFor(seconds); })
                                  .buttonStyle(buttonstyles::plain())
                                  .cursor(CursorShape::PointingHand)
                                  .id(QString::number(seconds)));
        }
        return VStack(HorizontalAlignment::center(), 8, std::move(buttons));
    });
    return VStack(
               HorizontalAlignment::center(), 24,
               {Text(model->titleText(now))
                    .font(DSFont::medium20())
                    .foregroundColor(DSColor::fgPrimary())
                    .multilineTextAlignment(TextAlignment::Center)
                    .fixedSize(false, true),
                middle,
                HStack(VerticalAlignment::center(), 16,
                       {pillButton(QStringLiteral("Cancel"), PillKind::secondary, 48, onClose_, true)
                            .keyboardShortcut(KeyboardShortcut::cancelAction()),
                        pillButton(
                            QStringLiteral("Yes, delete"), PillKind::destructive, 48, [model] { model->deleteGroup(); }, true)})})
        .padding(EdgeInsets{24, 16, 24, 16})
        .frame({.width = 400})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .preferredColorScheme(ColorScheme::Dark)
        .onAppear([model] { model->armDelay(Clock::current().now()); });
}

}  // namespace plumloft
