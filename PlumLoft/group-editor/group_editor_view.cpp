#include "PlumLoft/group-editor/group_editor_view.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/group-editor/daily_limit_sheet.h"
#include "PlumLoft/group-editor/group_editor_model.h"
#include "PlumLoft/group-editor/group_editor_sheets.h"
#include "PlumLoft/group-editor/group_editor_texts.h"
#include "PlumLoft/group-editor/loft_screen_sheet.h"
#include "PlumLoft/group-editor/time_windows_card_view.h"
#include "PlumLoft/group-editor/websites_rule_editor_sheet.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "PlumLoft/ui-kit/websites_pickers.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct PageStyle {
    double columnWidth = 600;
    double cardSpacing = 16;
    double titleMaxWidth = 360;
    double rowHeight = 44;
    double removeIconSize = 20;
    double removeFrame = 30;
    double bannerRadius = 16;
};

const PageStyle& editorPageStyle() {
    static const PageStyle shared;
    return shared;
}

// A pointer the view holds without owning: the window keeps these alive longer than any page.
template <typename T>
std::shared_ptr<T> unowned(T* object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), object);
}

// The add field with its "Add" button and the message under them. It follows the field's own observable, so that
// typing rebuilds this row and not the page around it.
class WebsiteAddRow final : public Component {
public:
    WebsiteAddRow(GroupEditorModel* model, bool allowList, FocusTarget focus)
        : model_(model), allowList_(allowList), focus_(std::move(focus)), field_(this, model->addField()) {}
    View body() override {
        GroupEditorModel& model = *model_;
        const bool canAdd = model.canAddWebsite();
        Views row{HStack(VerticalAlignment::center(), 8,
                         {PLFieldStyle(TextField(GroupEditorTexts::addFieldPlaceholder(allowList_),
                                                 Binding<QString>([&model] { return model.newPattern(); },
                                                                  [&model](QString text) { model.setNewPattern(text); })))
                              .focused(focus_)
                              .onSubmit([&model] { model.addWebsite(); })
                              .accessibilityLabel(QStringLiteral("Website")),
                          Button(QStringLiteral("Add"), [&model] { model.addWebsite(); })
                              .buttonStyle(PLPillButtonStyle(PLPillKind::tertiary, 40))
                              .disabled(!canAdd)
                              .opacity(canAdd ? 1.0 : 0.4)
                              .cursor(CursorShape::PointingHand)
                              .fixedSize()})};
        if (!model.addMessage().isEmpty()) {
            row.push_back(Text(model.addMessage())
                              .font(DSFont::regular12())
                              .foregroundColor(DSColor::fgNegative())
                              .padding(edges::leading, 4));
        }
        return VStack(HorizontalAlignment::leading(), 6, std::move(row)).padding(12);
    }

private:
    GroupEditorModel* model_ = nullptr;
    bool allowList_ = false;
    FocusTarget focus_;
    ObservedObject<GroupEditorAddField> field_;
};

// Announces the engine's group list changing, and nothing else of the engine: the page draws the group and the
// list's size, and the engine's other announcements (the selected group set a turn after a page switch, today's opens)
// would build the whole page again for nothing.
class GroupListChanges final : public ObservableObject {
public:
    explicit GroupListChanges(RizovOdurivState& engine)
        : changed_(engine.rizovOdurivInstances.sink([this](const std::vector<RizovOdurivInstance>&) { sendWillChange(); })) {}

private:
    Subscription changed_;
};

// Draws nothing and presents sheets from behind the view it backs. It follows the sheets' own observable, so that
// a sheet opening or closing rebuilds this host and not the page around it.
class SheetHost final : public Component {
public:
    SheetHost(std::shared_ptr<GroupEditorSheets> sheets, std::function<View(View)> present)
        : sheets_(this, std::move(sheets)), present_(std::move(present)) {}
    View body() override { return present_(Color::clear()); }

private:
    ObservedObject<GroupEditorSheets> sheets_;
    std::function<View(View)> present_;
};

View removeButton(const QString& label, std::function<void()> action) {
    return handCursor(Button(DSIconView(DSIcon::customTrash, editorPageStyle().removeIconSize)
                                 .foregroundColor(DSColor::fgNegative())
                                 .frame(editorPageStyle().removeFrame, editorPageStyle().removeFrame)
                                 .contentShape(Rectangle()),
                             std::move(action))
                          .buttonStyle(buttonstyles::plain()))
        .accessibilityLabel(label);
}

// One rule of the websites card. Its inputs compare, so that a rebuild of the page (a list-mode switch, the group
// list announced again) leaves the rows of unchanged rules as they are instead of making and measuring them again.
class RuleRow final : public Component {
public:
    RuleRow(MatchedSiteInfo rule, GroupEditorModel* model) : rule_(std::move(rule)), model_(model) {}
    View body() override {
        GroupEditorModel* model = model_;
        const MatchedSiteInfo& rule = rule_;
        const bool allows = rule.action == RuleAction::allow;
        const View edit =
            handCursor(Button(HStack(VerticalAlignment::center(), 12,
                                     {Text(rule.pattern)
                                          .font(designFont(15, Font::Weight::Regular))
                                          .foregroundColor(DSColor::fgPrimary())
                                          .lineLimit(1)
                                          .truncationMode(TruncationMode::Middle),
                                      Spacer(8),
                                      Text(allows ? QStringLiteral("Allow") : QStringLiteral("Block"))
                                          .font(designFont(13, Font::Weight::Medium))
                                          .foregroundColor(allows ? DSColor::fgPositive() : DSColor::fgSecondary())})
                                  .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                                  .contentShape(Rectangle()),
                              [model, rule] { model->editRule(rule); })
                           .buttonStyle(buttonstyles::plain()))
                .accessibilityHint(QStringLiteral("Edits this rule"));
        return VStack(
            HorizontalAlignment::leading(), 0,
            {PLRowDivider(0),
             HStack(VerticalAlignment::center(), 12,
                    {edit, removeButton(QStringLiteral("Remove ") + rule.pattern, [model, rule] { model->removeRule(rule); })})
                 .padding(EdgeInsets{0, 16, 0, 8})
                 .frame({.height = editorPageStyle().rowHeight})});
    }

private:
    MatchedSiteInfo rule_;
    GroupEditorModel* model_ = nullptr;
};

}  // namespace

GroupEditorView::GroupEditorView(GroupEditorServices services, QUuid groupID, std::function<void()> onBack)
    : services_(std::move(services)),
      groupID_(groupID),
      onBack_(std::move(onBack)),
      model_(this,
             [this] {
                 std::shared_ptr<std::function<void()>> back = *back_;
                 return std::make_shared<GroupEditorModel>(
                     GroupEditorModel::Services{*services_.engine, *services_.settings, requestAccessThrough(*services_.gate),
                                                services_.presentApplicationPicker, services_.center, services_.drafts},
                     groupID_, [back] {
                         if (*back) {
                             (*back)();
                         }
                     });
             }),
      groupList_(this, [this] { return std::make_shared<GroupListChanges>(*services_.engine); }),
      settings_(this, unowned(services_.settings)),
      gate_(this, unowned(services_.gate)) {}

View GroupEditorView::body() {
    **back_ = onBack_;
    GroupEditorModel& model = *model_;
    const std::optional<RizovOdurivInstance> group = model.group();
    const bool locked = gate_->isLocked();
    const View content = If(
        group,
        [&](const RizovOdurivInstance& shown) {
            const bool showsLock = model.showsLockScreen(locked);
            View column = showsLock ? (services_.lockScreen ? services_.lockScreen()
                                                            : Text(QStringLiteral("Settings locked"))
                                                                  .font(DSFont::medium20())
                                                                  .foregroundColor(DSColor::fgPrimary())
                                                                  .frame({.maxWidth = kInfinity}))
                                    : cards(shown);
            return VStack(HorizontalAlignment::center(), 0,
                          {topBar(shown, showsLock), PLPage(editorPageStyle().columnWidth, {column.padding(edges::top, 4)})});
        },
        [&model] {
            return Color::clear().frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).onAppear([&model] {
                model.groupMissing();
            });
        });
    // The redesign's tokens are dark; the system-drawn parts (placeholders, scroll bars) follow them.
    return attachEditorSheet(ZStack(Alignment::top(), {DSColor::bgPrimary().ignoresSafeArea(), content}))
        .colorScheme(ColorScheme::Dark)
        .onAppear([&model] { model.appeared(); })
        .onDisappear([&model] { model.disappeared(); })
        .onChange<QUuid>(groupID_, [&model](const QUuid&, const QUuid& now) { model.setGroupID(now); })
        .onChange<bool>(model.showsLockScreen(locked),
                        [&model, this](const bool&, const bool&) { model.lockStateChanged(gate_->isLocked()); })
        // The model asks for the add field's focus in the turn after a visit starts.
        .task(QVariant(model.patternFocused()),
              [this, &model](TaskContext& context) {
                  if (model.patternFocused() && !bool(patternFocus_)) {
                      context.sleep(0, [this] { patternFocus_ = true; });
                  }
              })
        .onChange<bool>(bool(patternFocus_), [&model](const bool&, const bool& now) { model.setPatternFocused(now); });
}

View GroupEditorView::topBar(const RizovOdurivInstance& group, bool locked) {
    GroupEditorModel& model = *model_;
    const View title = Text(GroupEditorTexts::titleText(group))
                           .font(DSFont::medium16())
                           .foregroundColor(DSColor::fgPrimary())
                           .lineLimit(1)
                           .frame({.maxWidth = editorPageStyle().titleMaxWidth})
                           .accessibilityAddTraits(traits::header);
    const View options = locked ? EmptyView() : WebsitesMenuButton(QStringLiteral("Group options"), [&model] {
        const GroupEditorModel::GroupOptions state = model.groupOptions();
        return std::vector<WebsitesMenuEntry>{
            {false, QStringLiteral("Group enabled"), state.groupEnabled, true, false,
             [&model, shown = state.groupEnabled] { model.toggleEnabled(shown); }},
            {false, QStringLiteral("Rename"), std::nullopt, true, false, [&model] { model.beginRename(); }},
            {false, QStringLiteral("Duplicate"), std::nullopt, state.canDuplicate, false, [&model] { model.duplicateGroup(); }},
            WebsitesMenuEntry::separator(),
            {false, QStringLiteral("Remove"), std::nullopt, true, true, [&model] { model.requestRemove(); }},
        };
    });
    return PLTopBar(
        QStringLiteral("Websites"), [&model, locked] { locked ? model.leave() : model.goBack(); }, title, options);
}

View GroupEditorView::cards(const RizovOdurivInstance& group) {
    Views column;
    if (group.isDisabled) {
        column.push_back(disabledBanner());
    }
    column.push_back(websitesCard(group));
    column.push_back(appsCard());
    column.push_back(limitsCard());
    column.push_back(Make<TimeWindowsCard>(std::shared_ptr<TimeWindowsCardModel>(model_.get(), &model_->timeWindowsCard()),
                                           model_->currentTimeWindows()));
    return VStack(HorizontalAlignment::leading(), editorPageStyle().cardSpacing, std::move(column));
}

View GroupEditorView::disabledBanner() {
    GroupEditorModel& model = *model_;
    const View reEnable = handCursor(Button(Text(QStringLiteral("Re-enable"))
                                                .font(DSFont::medium16())
                                                .padding(EdgeInsets{16, 24, 16, 24})
                                                .background(View(Capsule()).foregroundColor(DSColor::fgWarning().opacity(0.4)))
                                                .contentShape(Capsule()),
                                            [&model] { model.reEnable(); })
                                         .buttonStyle(buttonstyles::plain()))
                              .padding(edges::horizontal, 46);
    return VStack(HorizontalAlignment::leading(), 24,
                  {HStack(VerticalAlignment::top(), 12,
                          {DSIconView(DSIcon::customWarning, 20).frame(24, 24).padding(edges::horizontal, 4),
                           Text(GroupEditorTexts::disabledBannerText())
                               .font(DSFont::regular16())
                               .fixedSize(false, true)
                               .layoutPriority(1),
                           Spacer()}),
                   reEnable})
        .foregroundColor(DSColor::fgWarning())
        .padding(16)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(View(RoundedRectangle(editorPageStyle().bannerRadius)).foregroundColor(DSColor::bgWarning()));
}

View GroupEditorView::websitesCard(const RizovOdurivInstance& group) {
    GroupEditorModel& model = *model_;
    const bool allowList = group.bool9;
    Views items;
    items.push_back(
        HStack(VerticalAlignment::center(), 12,
               {DSIconView(DSIcon::checkmarkShield, 22).foregroundColor(DSColor::fgSecondary()),
                Text(QStringLiteral("Websites"))
                    .font(DSFont::medium15())
                    .foregroundColor(DSColor::fgPrimary())
                    .accessibilityAddTraits(traits::header),
                Spacer(12), Text(model.websitesSummary()).font(DSFont::regular14()).foregroundColor(DSColor::fgSecondary())})
            .padding(edges::horizontal, 16)
            .padding(edges::top, 4)
            .frame({.minHeight = 52}));
    items.push_back(VStack(HorizontalAlignment::leading(), 8,
                           {PLSegmentedChoice<bool>({{false, QStringLiteral("Block list")}, {true, QStringLiteral("Allow list")}},
                                                    Binding<bool>([&model] { return model.isAllowListMode(); },
                                                                  [&model](bool on) { model.setAllowListMode(on); })),
                            Text(GroupEditorTexts::listModeDescription(allowList))
                                .font(DSFont::regular14())
                                .foregroundColor(DSColor::fgSecondary())
                                .fixedSize(false, true)
                                .padding(edges::leading, 4)})
                        .padding(edges::horizontal, 12));

    items.push_back(Make<WebsiteAddRow>(&model, allowList, FocusTarget(patternFocus_)));

    if (group.bool1) {
        items.push_back(PLRowDivider(0));
        items.push_back(VStack(
            HorizontalAlignment::leading(), 0,
            {HStack(
                 VerticalAlignment::center(), 12,
                 {Text(QStringLiteral("Adult websites"))
                      .font(designFont(15, Font::Weight::Regular))
                      .foregroundColor(DSColor::fgPrimary()),
                  Spacer(8),
                  Text(QStringLiteral("Full block"))
                      .font(designFont(13, Font::Weight::Medium))
                      .foregroundColor(DSColor::fgWarning()),
                  removeButton(QStringLiteral("Stop blocking adult websites"), [&model] { model.setAdultSitesBlocked(false); })})
                 .padding(EdgeInsets{0, 16, 0, 8})
                 .frame({.height = editorPageStyle().rowHeight}),
             Text(QStringLiteral(
                      "Fully blocked with no Unlock during Limits and Full blocks, even if marked Allow. Paused during Breaks."))
                 .font(DSFont::regular12())
                 .foregroundColor(DSColor::fgSecondary())
                 .fixedSize(false, true)
                 .padding(EdgeInsets{0, 16, 10, 12})}));
    }
    items.push_back(ForEach(
        model.ruleRows(), [](const MatchedSiteInfo& rule) { return rule.id; },
        [&model](const MatchedSiteInfo& rule) { return Make<RuleRow>(rule, &model); }));
    items.push_back(PLRowDivider(0));

    Views tools{Make<WebsitesToolPill>(DSIcon::plus, QStringLiteral("Advanced rule"),
                                       std::function<void()>([&model] { model.openAdvancedRule(); }))
                    .accessibilityLabel(QStringLiteral("Add an advanced rule"))};
    if (!group.bool1) {
        tools.push_back(Make<WebsitesToolPill>(DSIcon::plus, QStringLiteral("Adult websites"),
                                               std::function<void()>([&model] { model.setAdultSitesBlocked(true); }))
                            .accessibilityLabel(QStringLiteral("Fully block adult websites")));
    }
    if (services_.websiteTester) {
        tools.push_back(Make<WebsitesToolPill>(DSIcon::customSearch, QStringLiteral("Test"),
                                               std::function<void()>([&model] { model.setShowTester(true); }))
                            .accessibilityLabel(QStringLiteral("Test a website")));
    }
    tools.push_back(Spacer(0));
    items.push_back(HStack(VerticalAlignment::center(), 8, std::move(tools)).padding(EdgeInsets{10, 12, 10, 12}));
    return PLCard(0, {VStack(HorizontalAlignment::leading(), 0, std::move(items))})
        .background(Make<SheetHost>(
            model.sheets(), std::function<View(View)>([this, &model](View host) {
                const Binding<std::optional<RuleSheet>> ruleSheet([&model] { return model.ruleSheet(); },
                                                                  [&model](std::optional<RuleSheet> shown) {
                                                                      if (!shown) {
                                                                          model.ruleSheetCancelled();
                                                                      }
                                                                  });
                const Binding<bool> tester([&model] { return model.showTester(); },
                                           [&model](bool shown) { model.setShowTester(shown); });
                return std::move(host)
                    .sheet(tester,
                           [this, &model] {
                               return WebsiteTesterSheet(services_.websiteTester ? services_.websiteTester() : EmptyView(),
                                                         [&model] { model.setShowTester(false); });
                           })
                    .sheet(
                        ruleSheet, [](const RuleSheet& shown) { return shown.identity(); },
                        std::function<View(const RuleSheet&)>([&model](const RuleSheet& shown) {
                            return Make<WebsitesRuleEditorSheet>(
                                model.makeRuleEditorForm(), std::function<void(MatchedSiteInfo)>([&model](MatchedSiteInfo rule) {
                                    model.ruleSheetSaved(rule);
                                }),
                                shown.isAdd() ? std::function<void()>()
                                              : std::function<void()>([&model] { model.ruleSheetDeleted(); }),
                                std::function<void()>([&model] { model.ruleSheetCancelled(); }));
                        }));
            })));
}

View GroupEditorView::appsCard() {
    GroupEditorModel& model = *model_;
    return PLCard(0, {PLListRow({.icon = DSIcon::laptop,
                                 .title = QStringLiteral("Apps"),
                                 .value = model.appsRowValue(),
                                 .showsChevron = true,
                                 .action = [&model] { model.openSheet(EditorSheet::apps); }})
                          .padding(edges::vertical, 4)});
}

View GroupEditorView::limitsCard() {
    GroupEditorModel& model = *model_;
    return PLCard(0, {VStack(HorizontalAlignment::leading(), 0,
                             {PLListRow({.icon = DSIcon::radialTrack,
                                         .title = QStringLiteral("Daily limit"),
                                         .value = model.dailyLimitRowValue(),
                                         .showsChevron = true,
                                         .action = [&model] { model.openSheet(EditorSheet::dailyLimit); }}),
                              PLRowDivider(50),
                              PLListRow({.icon = DSIcon::keyHexagon,
                                         .title = QStringLiteral("Loft screen"),
                                         .value = model.loftScreenRowValue(),
                                         .showsChevron = true,
                                         .action = [&model] { model.openSheet(EditorSheet::loftScreen); }})})
                          .padding(edges::vertical, 4)});
}

View GroupEditorView::attachEditorSheet(View page) {
    GroupEditorModel& model = *model_;
    return std::move(page).background(Make<SheetHost>(
        model.sheets(), std::function<View(View)>([this, &model](View host) { return editorSheet(std::move(host)); })));
}

View GroupEditorView::editorSheet(View host) {
    GroupEditorModel& model = *model_;
    const Binding<std::optional<EditorSheet>> shown([&model] { return model.sheet(); },
                                                    [&model](std::optional<EditorSheet> sheet) {
                                                        if (!sheet) {
                                                            model.cancelSheet();
                                                        }
                                                    });
    return std::move(host).sheet(
        shown, [](EditorSheet sheet) { return rawValue(sheet); },
        std::function<View(const EditorSheet&)>([this, &model](const EditorSheet& sheet) -> View {
            switch (sheet) {
            case EditorSheet::remove:
                return GroupConfirmSheet(
                    QStringLiteral("Remove group?"), QStringLiteral("Yes, remove"), [&model] { model.cancelSheet(); },
                    [&model] { model.removeConfirmed(); });
            case EditorSheet::rename:
                return Make<GroupRenameSheet>(model.renameText(), model.renamePlaceholder(),
                                              std::function<void()>([&model] { model.cancelSheet(); }),
                                              std::function<void(QString)>([&model](QString text) { model.renameSaved(text); }));
            case EditorSheet::noWindow:
                return GroupNoWindowSheet([&model] { model.noWindowAddChosen(); }, [&model] { model.noWindowRemoveChosen(); },
                                          [&model] { model.cancelSheet(); });
            case EditorSheet::apps:
                return Make<GroupAppsSheet>(model.group() ? model.group()->apps : std::vector<BlockedAppInfo>(),
                                            services_.settings, services_.presentApplicationPicker, services_.appIcon,
                                            std::function<void(std::vector<BlockedAppInfo>)>(
                                                [&model](std::vector<BlockedAppInfo> apps) { model.appsSheetClosed(apps); }),
                                            std::function<void(std::vector<BlockedAppInfo>)>(
                                                [&model](std::vector<BlockedAppInfo> apps) { model.appsSheetChanged(apps); }));
            case EditorSheet::dailyLimit:
                return Make<DailyLimitSheet>(model.makeDailyLimitForm(),
                                             std::function<void(GroupLimitSettings)>([&model](GroupLimitSettings settings) {
                                                 model.dailyLimitSheetClosed(settings);
                                             }),
                                             std::function<void(GroupLimitSettings)>([&model](GroupLimitSettings settings) {
                                                 model.dailyLimitSheetChanged(settings);
                                             }));
            case EditorSheet::loftScreen:
                break;
            }
            return Make<LoftScreenSheet>(model.makeLoftScreenForm(),
                                         std::function<void(GroupLimitSettings)>(
                                             [&model](GroupLimitSettings settings) { model.loftScreenSheetClosed(settings); }));
        }));
}

}  // namespace plumloft
