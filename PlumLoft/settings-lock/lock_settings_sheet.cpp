#include "PlumLoft/settings-lock/lock_settings_sheet.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/lock_drawer_scaffold.h"
#include "PlumLoft/settings-lock/lock_drawers.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-lock/system_passcode_prompt.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "viewkit/animation.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct SheetStyleTable {
    double width = 480;
    double contentSpacing = 32;
    double sidePadding = 24;
    double contentTop = 8;
    double rowSpacing = 16;
    double lockIcon = 24;
    double lockGap = 12;
    double rowPadding = 16;
    double radius = 16;
    double methodsSpacing = 16;
    double lineSpacing = 4;
    double gridSpacing = 12;
    double tileSpacing = 8;
    double tileIcon = 26;
    double tileTextSpacing = 4;
    double tileSide = 10;
    double tileHeight = 128;
    double tileRadius = 12;
    double filledSubtitleOpacity = 0.7;
    double shake = 0.4;
};

const SheetStyleTable& sheetStyle() {
    static const SheetStyleTable s;
    return s;
}

QString childId(LockSettingsSheetModel::Child child) {
    switch (child) {
    case LockSettingsSheetModel::Child::timer:
        return QStringLiteral("timer");
    case LockSettingsSheetModel::Child::passcode:
        return QStringLiteral("passcode");
    case LockSettingsSheetModel::Child::newPasscode:
        return QStringLiteral("newPasscode");
    case LockSettingsSheetModel::Child::turnOff:
        break;
    }
    return QStringLiteral("turnOff");
}

}  // namespace

View LockMethodTile(LockMethod method, const QString& subtitle, bool filled, std::function<void()> action) {
    const auto& s = sheetStyle();
    const QString title = LockSettingsSheetModel::tileTitle(method);
    // fgPrimary is white on the dark accent fill and stays readable on the pale one of the light appearance,
    // where plain white would vanish.
    const Color filledForeground = DSColor::fgPrimary();
    const View label =
        VStack(
            HorizontalAlignment::center(), s.tileSpacing,
            {DSIconView(method == LockMethod::passcode ? DSIcon::customPasscodeDots : DSIcon::customStopwatch, s.tileIcon)
                 .foregroundStyle(filled ? filledForeground : DSColor::fgSecondary())
                 .accessibilityHidden(),
             VStack(HorizontalAlignment::center(), s.tileTextSpacing,
                    {Text(title).font(DSFont::medium16()).foregroundStyle(filled ? filledForeground : DSColor::fgPrimary()),
                     Text(subtitle)
                         .font(DSFont::regular14())
                         .foregroundStyle(filled ? DSColor::fgPrimary().opacity(s.filledSubtitleOpacity) : DSColor::fgTertiary())
                         .multilineTextAlignment(TextAlignment::Center)
                         .lineLimit(2)})})
            .padding(EdgeInsets{0, s.tileSide, 0, s.tileSide})
            .frame({.maxWidth = kInfinity})
            .frame({.height = s.tileHeight})
            .background(RoundedRectangle(s.tileRadius).fill(filled ? DSColor::bgAccentInverse() : DSColor::bgSecondary()))
            .contentShape(RoundedRectangle(s.tileRadius));
    View tile = Button(label, std::move(action))
                    .buttonStyle(buttonstyles::plain())
                    .accessibilityLabel(title)
                    .accessibilityValue(subtitle);
    if (filled) {
        tile = tile.accessibilityAddTraits(traits::selected);
    }
    return handCursor(tile);
}

LockSettingsSheet::LockSettingsSheet(std::function<void()> onDone, std::function<void()> openCustomizeLock)
    : onDone_(std::move(onDone)), openCustomizeLock_(std::move(openCustomizeLock)), model_(this, [this] {
          // The sheet goes first: the settings window that takes over must not open with it still up behind.
          return std::make_shared<LockSettingsSheetModel>(*settings_, *gate_, [onDone = onDone_, open = openCustomizeLock_] {
              if (onDone) {
                  onDone();
              }
              if (open) {
                  open();
              }
          });
      }) {}

View LockSettingsSheet::child(LockSettingsSheetModel::Child child) {
    const auto model = model_.get();
    const auto settings = settings_.get();
    const auto gate = gate_.get();
    switch (child) {
    case LockSettingsSheetModel::Child::timer:
        return Make<LockTimerDrawer>([model] { model->childDismissed(); }).environmentObject(settings).environmentObject(gate);
    case LockSettingsSheetModel::Child::passcode:
        return Make<LockPasscodeDrawer>([model] { model->childDismissed(); }).environmentObject(settings).environmentObject(gate);
    case LockSettingsSheetModel::Child::newPasscode: {
        SystemPasscodePromptModel::Handlers handlers;
        handlers.onSuccess = [model](const std::optional<QString>& passcode) { model->newPasscodeFinished(passcode); };
        handlers.onCancel = [model] { model->newPasscodeCancelled(); };
        return Make<SystemPasscodePrompt>(SystemPasscodePromptModel::Mode::set, false, handlers);
    }
    case LockSettingsSheetModel::Child::turnOff:
        break;
    }
    return LockConfirmDialog(
        LockSettingsSheetModel::turnOffConfirmation(), [model] { model->cancelTurnOff(); }, [model] { model->confirmTurnOff(); });
}

View LockSettingsSheet::body() {
    const auto& s = sheetStyle();
    const auto model = model_.get();
    const View lockRow =
        HStack(VerticalAlignment::center(), s.rowSpacing,
               {DSIconView(DSIcon::lock, s.lockIcon).foregroundStyle(DSColor::fgSecondary()).accessibilityHidden(),
                Text(QStringLiteral("Lock")).font(DSFont::regular16()).foregroundStyle(DSColor::fgPrimary()), Spacer(s.lockGap),
                Toggle(QStringLiteral("Lock"),
                       Binding<bool>([model] { return model->switchShowsOn(); }, [model](bool on) { model->setLockSwitch(on); }))
                    .toggleStyle(PLSwitchStyle())
                    .labelsHidden()
                    .accessibilityLabel(QStringLiteral("Lock"))
                    .accessibilityHint(model->switchAccessibilityHint())})
            .padding(s.rowPadding)
            .background(RoundedRectangle(s.radius).fill(DSColor::bgSecondary()))
            .opacity(model->lockRowOpacity());
    Views tiles;
    for (const LockMethod method : {LockMethod::timer, LockMethod::passcode}) {
        const double shake = method == LockMethod::timer ? *timerShake_ : *passcodeShake_;
        tiles.push_back(websitesShake(LockMethodTile(method, model->tileSubtitle(method), model->tileFilled(method),
                                                     [model, method] { model->tapTile(method); }),
                                      shake)
                            .animation(Animation::easeInOut(s.shake), shake));
    }
    const View methods = VStack(
        HorizontalAlignment::center(), s.methodsSpacing,
        {Text(model->promptText())
             .font(DSFont::regular16())
             .foregroundStyle(DSColor::fgSecondary())
             .multilineTextAlignment(TextAlignment::Center)
             .lineSpacing(s.lineSpacing)
             .fixedSize(false, true)
             .frame({.maxWidth = kInfinity})
             .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding})
             .accessibilityAddTraits(traits::header),
         LazyVGrid({GridItem::flexible().withSpacing(s.gridSpacing), GridItem::flexible()}, std::move(tiles), s.gridSpacing)});
    Views content{lockRow, methods};
    if (const auto note = model->lockStartNote()) {
        content.push_back(Text(*note)
                              .font(DSFont::regular14())
                              .foregroundStyle(DSColor::fgSecondary())
                              .multilineTextAlignment(TextAlignment::Center)
                              .fixedSize(false, true)
                              .frame({.maxWidth = kInfinity})
                              .accessibilityIdentifier(QStringLiteral("lockSettings.lockStartNote")));
    }
    const View customize = PLListRow({.icon = DSIcon::sliders,
                                      .title = QStringLiteral("Customize lock"),
                                      .showsChevron = true,
                                      .action = [model] { model->customizeLock(); }})
                               .background(RoundedRectangle(s.radius).fill(DSColor::bgSecondary()))
                               .accessibilityHint(QStringLiteral("Opens additional lock options"));
    content.push_back(customize);
    return VStack(HorizontalAlignment::center(), 0,
                  {WebsitesSheetHeader(QStringLiteral("Lock settings"), onDone_),
                   VStack(HorizontalAlignment::center(), s.contentSpacing, std::move(content))
                       .padding(EdgeInsets{s.contentTop, s.sidePadding, 0, s.sidePadding}),
                   LockPrimaryPill(QStringLiteral("Done"), onDone_).padding(EdgeInsets::all(s.sidePadding))})
        .frame({.width = s.width})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .onChange(*model->refusalShake,
                  std::function<void(const double&, const double&)>([this](const double&, const double& shakes) {
                      timerShake_.set(shakes);
                      *staggeredShake_ = RunLoop::main().scheduleOnce(LockSettingsSheetModel::kShakeStagger,
                                                                      [this, shakes] { passcodeShake_.set(shakes); });
                  }))
        .sheet(
            Binding<std::optional<LockSettingsSheetModel::Child>>([model] { return *model->child; },
                                                                  [model](std::optional<LockSettingsSheetModel::Child> value) {
                                                                      if (!value) {
                                                                          model->childDismissed();
                                                                      }
                                                                  }),
            [](LockSettingsSheetModel::Child c) { return childId(c); },
            std::function<View(const LockSettingsSheetModel::Child&)>(
                [this](const LockSettingsSheetModel::Child& c) { return child(c); }));
}

}  // namespace plumloft
