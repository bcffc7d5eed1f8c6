#include "PlumLoft/legacy-settings/basic_tab_view.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/legacy-settings/basic_tab_model.h"
#include "PlumLoft/legacy-settings/classic_group_rows.h"
#include "PlumLoft/legacy-settings/classic_pickers.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "viewkit/animation.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct BasicTabStyle {
    double rowSpacing = 4;
    double editorSpacing = 8;
    double messageSpacing = 4;
    double editorPadding = 16;
};

const BasicTabStyle& basicStyle() {
    static const BasicTabStyle s;
    return s;
}

}  // namespace

BasicTabView::BasicTabView(std::shared_ptr<BasicTabModel> model, std::shared_ptr<RizovOdurivState> engine)
    : model_(this, std::move(model)), engine_(this, std::move(engine)) {}

View BasicTabView::body() {
    const auto& s = basicStyle();
    BasicTabModel& model = *model_;
    const bool hasGroup = model.showsControls();
    Views rows{
        classicGroupRow(QStringLiteral("Pause time"),
                        QStringLiteral("When opening your app, you will need to wait this amount of time before the app is "
                                       "unlocked."),
                        hasGroup, MenuPickerCustomView(model.pauseTimePicker(), model.pauseTimeBindings())),
        classicGroupRow(QStringLiteral("Unlock time"),
                        QStringLiteral("After unlocking your app, the app will lock again after a certain time. Set lower "
                                       "times to avoid doomscrolling."),
                        hasGroup, MenuPickerCustomView(model.unlockTimePicker(), model.unlockTimeBindings())),
        classicGroupRow(QStringLiteral("Daily opens goal"),
                        QStringLiteral("How many times you would like to open the app per day. Unless you select 'strict "
                                       "block' below, you can still exceed your daily opens. Opens are counted per app."),
                        hasGroup, MenuPickerCustomView(model.dailyOpensPicker(), model.dailyOpensBindings())),
        classicGroupRow(QStringLiteral("Pause message"),
                        QStringLiteral("Message shown before unlocking your app. You can select 'custom' to write your own "
                                       "message. They can be suggestions like 'Go on a walk' or a goal like 'Pass the Bar "
                                       "Exam'."),
                        hasGroup,
                        MenuPickerStringView(Binding<qint64>([&model] { return model.pauseMessageIndex(); },
                                                             [&model](qint64 index) { model.setPauseMessageIndex(index); }),
                                             [] {
                                                 std::vector<QString> options;
                                                 for (const QString& option : BasicTabModel::pauseMessageOptions()) {
                                                     options.push_back(option);
                                                 }
                                                 return options;
                                             }())),
    };
    if (model.showsCustomMessageEditor()) {
        rows.push_back(messageEditor());
    }
    return VStack(HorizontalAlignment::center(), s.rowSpacing, rows);
}

View BasicTabView::messageEditor() {
    const auto& s = basicStyle();
    const AppConfig& theme = themeOf(environment());
    BasicTabModel& model = *model_;
    Views row{TextField(QStringLiteral("Your custom message..."),
                        Binding<QString>([&model] { return model.customMessage(); },
                                         [&model](QString typed) { model.setCustomMessage(typed); }))
                  .font(theme.regularMediumFont)
                  .foregroundStyle(*theme.mainThemeDarkForegroundColor)
                  .colorScheme(ColorScheme::Dark)
                  .focused(messageFocused_)
                  .accessibilityIdentifier(QStringLiteral("basic.customMessage"))};
    if (model.showsDone()) {
        row.push_back(classicTextButton(
            QStringLiteral("Done"),
            [this, &model] {
                if (!model.customMessage().isEmpty()) {
                    messageFocused_ = false;
                }
                withAnimation(Animation::standard(), [&] { model.done(); });
            },
            theme));
    }
    Views column{HStack(VerticalAlignment::center(), s.editorSpacing, row)};
    if (!model.warning().isEmpty()) {
        column.push_back(classicMessage(model.warning(), true, theme));
    } else if (model.showSavedMessage()) {
        column.push_back(classicMessage(QStringLiteral("Pause message saved successfully!"), false, theme));
    }
    return VStack(HorizontalAlignment::center(), s.messageSpacing, column).padding(s.editorPadding);
}

}  // namespace plumloft
