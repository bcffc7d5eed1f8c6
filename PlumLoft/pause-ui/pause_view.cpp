#include "PlumLoft/pause-ui/pause_view.h"

#include "PlumLoft/blocking/pause_session.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/pause-ui/pause_texts.h"
#include "PlumLoft/pause-ui/tower_animation.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct PauseStyle {
    double spacing = 20;
    double towerSide = 200;
    double buttonWidth = 500;
    double buttonHeight = 50;
    double buttonRadius = 32;
    double closeStroke = 0.5;
    double clickedOpacity = 0.6;
};

const PauseStyle& pauseStyle() {
    static const PauseStyle s;
    return s;
}

}  // namespace

PauseView::PauseView(std::shared_ptr<PauseSession> session)
    : session_(this, std::move(session)), tower_(this, [] { return std::make_shared<TowerAnimation>(); }) {}

View PauseView::message(const AppConfig& theme) const {
    const PauseConfig& config = session_->pauseConfig();
    if (!session_->isKivoConfig()) {
        return Text(config.message)
            .font(theme.boldSuperLargeFont)
            .foregroundStyle(*theme.mainThemeDarkForegroundColor)
            .multilineTextAlignment(TextAlignment::Center);
    }
    Views lines;
    lines.push_back(Text(QStringLiteral("Blocked by Kivo"))
                        .font(theme.boldSuperLargeFont)
                        .foregroundStyle(*theme.mainThemeDarkForegroundColor));
    if (!config.name.isEmpty()) {
        lines.push_back(Text(config.name).font(theme.regularLargeFont).foregroundStyle(*theme.mainThemeDarkForegroundColor));
    }
    lines.push_back(Text(config.message)
                        .font(theme.regularMediumFont)
                        .foregroundStyle(*theme.grayColor)
                        .multilineTextAlignment(TextAlignment::Center));
    return VStack(pauseStyle().spacing, std::move(lines));
}

View PauseView::unlockRow(const AppConfig& theme) const {
    const PauseStyle& s = pauseStyle();
    if (session_->pauseConfig().blocked) {
        if (session_->isKivoConfig()) {
            return EmptyView();
        }
        return Text(QStringLiteral("Fully blocked"))
            .font(theme.regularLargeFont)
            .foregroundStyle(*theme.mainThemeForegroundColor);
    }
    const std::shared_ptr<PauseSession> session = session_.get();
    View label = Text(*session->btnUnlockTitle)
                     .font(theme.regularLargeFont)
                     .foregroundStyle(*theme.mainThemeDarkForegroundColor)
                     .frame(s.buttonWidth, s.buttonHeight)
                     .background(RoundedRectangle(s.buttonRadius).fill(*theme.mainThemeForegroundColor));
    View button = Button(std::move(label), [session] { session->tapUnlock(); })
                      .buttonStyle(buttonstyles::plain())
                      .accessibilityIdentifier(QString::fromLatin1(pauseids::unlock));
    return brandedFocusRing(std::move(button), s.buttonRadius, 1).opacity(*session->clickedOpen ? s.clickedOpacity : 1.0);
}

View PauseView::closeButton(const AppConfig& theme) const {
    const PauseStyle& s = pauseStyle();
    const std::shared_ptr<PauseSession> session = session_.get();
    View label =
        Text(QStringLiteral("Close"))
            .font(theme.regularLargeFont)
            .foregroundStyle(*theme.mainThemeDarkForegroundColor)
            .frame(s.buttonWidth, s.buttonHeight)
            .background(
                RoundedRectangle(s.buttonRadius)
                    .fill(*theme.mainThemeBlockBackgroundColor)
                    .overlay(RoundedRectangle(s.buttonRadius).strokeBorder(*theme.mainThemeDarkForegroundColor, s.closeStroke)));
    return Button(std::move(label), [session] { session->tapClose(); })
        .buttonStyle(buttonstyles::plain())
        .accessibilityIdentifier(QString::fromLatin1(pauseids::close));
}

View PauseView::body() {
    const PauseStyle& s = pauseStyle();
    const AppConfig& theme = *theme_;
    const std::shared_ptr<PauseSession> session = session_.get();
    const qint64 opens = *session->shownOpens;
    const QString openTimeText = pausetexts::openTimeText(session->pauseConfig(), opens, *settings_->hideStreaks);

    Views rows;
    rows.push_back(Image(pausetexts::towerImageName(*tower_->frame))
                       .resizable()
                       .scaledToFit()
                       .frame(s.towerSide, s.towerSide)
                       .accessibilityIdentifier(QString::fromLatin1(pauseids::tower)));
    rows.push_back(message(theme));
    if (!openTimeText.isEmpty()) {
        rows.push_back(Text(openTimeText)
                           .font(theme.regularLargeFont)
                           .foregroundStyle(*theme.mainThemeDarkForegroundColor)
                           .multilineTextAlignment(TextAlignment::Center)
                           .accessibilityIdentifier(QString::fromLatin1(pauseids::opens)));
    }
    if (const QString note = pausetexts::limitNote(session->pauseConfig(), opens); !note.isEmpty()) {
        rows.push_back(Text(note)
                           .font(theme.regularMediumFont)
                           .foregroundStyle(*theme.grayColor)
                           .multilineTextAlignment(TextAlignment::Center)
                           .accessibilityIdentifier(QString::fromLatin1(pauseids::limit)));
    }
    rows.push_back(unlockRow(theme));
    rows.push_back(closeButton(theme));

    const std::shared_ptr<TowerAnimation> tower = tower_.get();
    const qint64 goal = session->pauseConfig().dailyOpenGoal;
    return VStack(s.spacing, std::move(rows))
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(View(*theme.mainThemeBlockBackgroundColor).ignoresSafeArea())
        .onAppear([session, tower, goal] {
            session->appear();
            // The tower builds up to today's opens as the screen comes.
            tower->moveTo(pausetexts::towerFrame(*session->shownOpens, goal));
        })
        .onChange<qint64>(opens,
                          [tower, goal](const qint64&, const qint64& now) { tower->moveTo(pausetexts::towerFrame(now, goal)); });
}

}  // namespace plumloft
