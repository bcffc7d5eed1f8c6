#include "PlumLoft/startup/interim_pause_view.h"

#include "PlumLoft/blocking/pause_session.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct InterimPauseStyle {
    Color background = Color::hex(0x1D1D1F);
    Color title = Color::white(0.96);
    Color message = Color::white(0.72);
    Color accent = Color::hex(0x8E5BD0);
    Color closeStroke = Color::white(0.5);
    double titleSize = 34;
    double messageSize = 17;
    double buttonTextSize = 17;
    double buttonWidth = 500;
    double buttonHeight = 50;
    double buttonRadius = 25;
    double spacing = 20;
};

const InterimPauseStyle& style() {
    static const InterimPauseStyle s;
    return s;
}

View pillButton(QString title, std::function<void()> action, Color fill, std::optional<Color> stroke, QString identifier) {
    const InterimPauseStyle& s = style();
    View label = Text(std::move(title))
                     .font(Font::system(s.buttonTextSize, Font::Weight::Semibold))
                     .foregroundStyle(s.title)
                     .frame(s.buttonWidth, s.buttonHeight)
                     .background(stroke ? RoundedRectangle(s.buttonRadius)
                                              .fill(fill)
                                              .overlay(RoundedRectangle(s.buttonRadius).strokeBorder(*stroke, 0.5))
                                        : View(RoundedRectangle(s.buttonRadius).fill(fill)));
    return Button(std::move(label), std::move(action))
        .buttonStyle(buttonstyles::plain())
        .accessibilityIdentifier(std::move(identifier));
}

}  // namespace

InterimPauseView::InterimPauseView(std::shared_ptr<PauseSession> session) : session_(this, std::move(session)) {}

View InterimPauseView::body() {
    const InterimPauseStyle& s = style();
    const std::shared_ptr<PauseSession> session = session_.get();
    const PauseConfig& config = session->pauseConfig();
    Views rows;
    rows.push_back(Text(config.name)
                       .font(Font::system(s.titleSize, Font::Weight::Bold))
                       .foregroundStyle(s.title)
                       .accessibilityIdentifier(QStringLiteral("pause.name")));
    if (!config.message.isEmpty()) {
        rows.push_back(Text(config.message)
                           .font(Font::system(s.messageSize))
                           .foregroundStyle(s.message)
                           .multilineTextAlignment(TextAlignment::Center)
                           .frame({.maxWidth = s.buttonWidth}));
    }
    if (config.blocked) {
        if (!session->isKivoConfig()) {
            rows.push_back(Text(QStringLiteral("Fully blocked")).font(Font::system(s.messageSize)).foregroundStyle(s.accent));
        }
    } else {
        rows.push_back(pillButton(
                           *session->btnUnlockTitle, [session] { session->tapUnlock(); }, s.accent, std::nullopt,
                           QStringLiteral("pause.unlock"))
                           .opacity(*session->clickedOpen ? 0.6 : 1.0));
    }
    rows.push_back(pillButton(
        QStringLiteral("Close"), [session] { session->tapClose(); }, s.background, s.closeStroke, QStringLiteral("pause.close")));
    return VStack(s.spacing, std::move(rows))
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(Rectangle().fill(s.background))
        .onAppear([session] { session->appear(); });
}

}  // namespace plumloft
