#include "PlumLoft/kivo-setup-ui/kivo_range_views.h"

#include <numbers>

#include "PlumLoft/kivo-engine/kivo_ranging.h"
#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/kivo-setup-ui/kivo_computer_calibration_view.h"
#include "PlumLoft/kivo-setup-ui/kivo_radius_visualization.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_engine.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/system_controls.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "viewkit/animation.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kSliderHeight = 28;
constexpr double kThumbShadowOpacity = 0.25;

View cardOf(View content) {
    return content.background(View(RoundedRectangle(16)).foregroundColor(DSColor::bgSecondary()));
}

}  // namespace

// --- Fine tune ---

KivoRangeFineTune::KivoRangeFineTune(Binding<double> radius, KivoRangeScale scale, std::function<void()> onStartEditing)
    : radius_(std::move(radius)), scale_(std::move(scale)), onStartEditing_(std::move(onStartEditing)) {}

void KivoRangeFineTune::write(double value, bool starting) {
    if (!kivoRangeEditMoves(radius_.get(), value)) {
        return;
    }
    if (starting && onStartEditing_) {
        onStartEditing_();
    }
    radius_.set(value);
}

View KivoRangeFineTune::body() {
    const double width = trackWidth_.get();
    const double thumb = scale_.thumbSize;
    const double usable = std::max(0.0, width - thumb);
    const double x = scale_.fractionFor(radius_.get(), width) * usable + thumb / 2;
    auto store = trackWidth_.binding();
    const View track =
        ZStack(Alignment::leading(),
               {View(Capsule()).foregroundColor(DSColor::fgQuaternary()).frame({.height = 4, .maxWidth = kInfinity}),
                View(Capsule()).foregroundColor(DSColor::fgAccent()).frame(std::max(0.0, x), 4),
                View(Circle())
                    .foregroundColor(Color::white())
                    .shadow(Color::black().opacity(kThumbShadowOpacity), 2, 0, 1)
                    .frame(thumb, thumb)
                    .offset(x - thumb / 2, 0)})
            .frame({.height = kSliderHeight, .maxWidth = kInfinity})
            .background(GeometryReader([store](const GeometryProxy& proxy) {
                if (proxy.size.width() > 0 && proxy.size.width() != store.get()) {
                    const double measured = proxy.size.width();
                    RunLoop::main().post([store, measured] { store.set(measured); });
                }
                return View(Color::clear());
            }))
            .contentShape(Rectangle());
    auto dragging = isDragging_.binding();
    auto keyboard = isKeyboardEditing_.binding();
    return track
        .gesture(DragGesture(0)
                     .onChanged([this, dragging](const DragValue& drag) {
                         write(scale_.valueAt(drag.location.x(), trackWidth_.get()), !dragging.get());
                         dragging.set(true);
                     })
                     .onEnded([dragging](const DragValue&) { dragging.set(false); }))
        .focusable()
        .focused(isFocused_.equals(true))
        .onChange(static_cast<bool>(isFocused_),
                  std::function<void(const bool&, const bool&)>([keyboard](const bool&, const bool& focused) {
                      // Losing focus ends a run of key presses: the next one starts a new edit.
                      if (!focused) {
                          keyboard.set(false);
                      }
                  }))
        .onKeyPress([this, keyboard](const KeyPress& press) {
            double delta = 0;
            if (press.key == Key::Up || press.key == Key::Right) {
                delta = scale_.step;
            } else if (press.key == Key::Down || press.key == Key::Left) {
                delta = -scale_.step;
            } else {
                return false;
            }
            write(scale_.stepped(radius_.get(), delta), !keyboard.get());
            keyboard.set(true);
            return true;
        })
        .accessibilityLabel(QStringLiteral("Kivo range"))
        .accessibilityValue(QString::asprintf("%.1f meters", radius_.get()));
}

// --- Status band ---

View KivoRangeStatus(const KivoBlockStatusDisplay& display, bool hidesPosition) {
    const View dot =
        display.isMoving
            ? ProgressView().progressViewStyle(ProgressViewStyle::Circular).controlSize(ControlSize::Mini).frame(10, 10)
            : View(Circle()).foregroundColor(display.color).frame(10, 10);
    const View pill = HStack(VerticalAlignment::center(), 12,
                             {dot, Text(display.title)
                                       .font(DSFont::medium16())
                                       .foregroundColor(display.isBlocking ? DSColor::fgPrimary() : DSColor::fgSecondary())})
                          .padding(EdgeInsets{8, 12, 8, 16})
                          .overlay(View(Capsule().stroke(DSColor::fgQuaternary(), 1)));
    const View detail =
        display.scheduleText
            ? Text(*display.scheduleText).foregroundColor(DSColor::fgSecondary())
            : Text(display.positionText).foregroundColor(DSColor::fgSecondary()).opacity(hidesPosition ? 0.0 : 1.0);
    return VStack(HorizontalAlignment::center(), 8, {pill, detail.font(DSFont::regular14()).padding(edges::bottom, 12)});
}

// --- Info rows ---

KivoInfoRow::KivoInfoRow(QString title, QString info, View trailing)
    : title_(std::move(title)), info_(std::move(info)), trailing_(std::move(trailing)) {}

View KivoInfoRow::body() {
    auto shows = showsInfo_.binding();
    Views rows{HStack(VerticalAlignment::center(), std::nullopt,
                      {Text(title_).font(DSFont::regular16()).foregroundColor(DSColor::fgPrimary()),
                       Button(View(Image::system(QStringLiteral("info.circle"))).foregroundColor(DSColor::fgTertiary()),
                              [shows] { withAnimation(Animation::easeInOut(0.2), [shows] { shows.set(!shows.get()); }); })
                           .buttonStyle(buttonstyles::plain())
                           .accessibilityLabel(title_ + QStringLiteral(" info"))
                           .accessibilityHint(QStringLiteral("Toggle a brief description"))
                           .padding(edges::leading, 6),
                       Spacer(12), trailing_})
                   .frame({.minHeight = 36})};
    if (showsInfo_.get()) {
        rows.push_back(Text(info_)
                           .font(DSFont::regular14())
                           .foregroundColor(DSColor::fgSecondary())
                           .fixedSize(false, true)
                           .padding(edges::bottom, 4));
    }
    return VStack(HorizontalAlignment::leading(), 4, std::move(rows));
}

View KivoInfoPickerRow(const QString& title, const QString& info, const std::vector<QString>& titles, int selected,
                       std::function<void(int)> onSelect) {
    const int index = selected >= 0 && selected < static_cast<int>(titles.size()) ? selected : 0;
    View trailing;
    if (onSelect) {
        QStringList options;
        for (const QString& option : titles) {
            options << option;
        }
        trailing = SystemMenuPicker(title, options, index, [count = static_cast<int>(titles.size()), onSelect](int chosen) {
            if (chosen >= 0 && chosen < count) {
                onSelect(chosen);
            }
        });
    } else if (!titles.empty()) {
        trailing = Text(titles[static_cast<size_t>(index)]).font(DSFont::regular14()).foregroundColor(DSColor::fgSecondary());
    }
    return Make<KivoInfoRow>(title, info, trailing);
}

// --- Range sheet ---

KivoRangeSheet::KivoRangeSheet(Services services, QString kivoId, std::function<void()> onClose)
    : services_(std::move(services)),
      kivoId_(std::move(kivoId)),
      onClose_(std::move(onClose)),
      model_(this, [engine = services_.engine, kivoId = kivoId_,
                    onLocked = services_.onLocked] { return std::make_shared<KivoRangeSheetModel>(*engine, kivoId, onLocked); }),
      quickDisableKivos_(this, services_.quickDisableKivos) {}

View KivoRangeSheet::customizeCard(const Kivo& kivo, bool editable) {
    KivoRangeSheetModel& model = *model_;
    auto shows = showCustomize_.binding();
    const bool open = showCustomize_.get();
    Views rows{Button(HStack(VerticalAlignment::center(), 12,
                             {Image(dsicon::imageName(DSIcon::sliders))
                                  .renderingMode(Image::RenderingMode::Template)
                                  .resizable()
                                  .frame(24, 24),
                              Text(QStringLiteral("Customize blocking")).font(DSFont::medium16()), Spacer(),
                              View(Image::system(QStringLiteral("chevron.down")))
                                  .rotationEffect(Angle::fromRadians(open ? std::numbers::pi : 0.0))})
                          .foregroundColor(DSColor::fgPrimary())
                          .contentShape(Rectangle()),
                      [shows] { withAnimation(Animation::easeInOut(0.2), [shows] { shows.set(!shows.get()); }); })
                   .buttonStyle(buttonstyles::plain())
                   .cursor(CursorShape::PointingHand)
                   .accessibilityValue(open ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"))};
    if (open) {
        const auto current = kivoBluetoothOffModeFromRawValue(kivo.blockBluetoothOffMode.value_or(QString()))
                                 .value_or(KivoBluetoothOffMode::keepState);
        std::vector<QString> titles;
        int selected = 0;
        for (size_t i = 0; i < kAllKivoBluetoothOffModes.size(); ++i) {
            titles.push_back(KivoRangeSheetModel::title(kAllKivoBluetoothOffModes[i]));
            selected = kAllKivoBluetoothOffModes[i] == current ? static_cast<int>(i) : selected;
        }
        rows.push_back(KivoInfoPickerRow(
            QStringLiteral("Bluetooth off"),
            QStringLiteral(
                "Controls what happens to app blocking when Bluetooth is turned off. \"Continue blocking\" keeps the current "
                "blocking state. \"Start blocking\" activates blocking whenever Bluetooth is off. \"Stop blocking\" removes "
                "blocking when Bluetooth is off."),
            titles, selected,
            editable ? std::function<void(int)>([&model](int index) {
                model.setBluetoothOffMode(kAllKivoBluetoothOffModes[static_cast<size_t>(index)]);
            })
                     : std::function<void(int)>()));
        const bool anyLocked = services_.anyKivoLocked && services_.anyKivoLocked();
        const bool appLocked = services_.appLocked && services_.appLocked();
        if (services_.showQuickDisableKivos && !anyLocked && !appLocked) {
            auto value = quickDisableKivos_.binding();
            auto storeValue = services_.storeQuickDisableKivos;
            rows.push_back(Make<KivoInfoRow>(
                QStringLiteral("Quick disable kivos"),
                QStringLiteral("When Quick Disable is on, also disable kivo blocking. Setting applies to all kivos."),
                Toggle(QStringLiteral("Quick disable kivos"), Binding<bool>([value] { return value.get(); },
                                                                            [value, storeValue](bool on) {
                                                                                value.set(on);
                                                                                if (storeValue) {
                                                                                    storeValue(on);
                                                                                }
                                                                            }))
                    .toggleStyle(PLSwitchStyle())
                    .labelsHidden()
                    // The row's title is the switch's name for a screen reader; the hidden label is not drawn.
                    .accessibilityLabel(QStringLiteral("Quick disable kivos"))));
        }
    }
    return cardOf(VStack(HorizontalAlignment::leading(), 8, std::move(rows)).padding(16)).id(QStringLiteral("customizeCard"));
}

View KivoRangeSheet::body() {
    KivoRangeSheetModel& model = *model_;
    Views column{WebsitesSheetHeader(QStringLiteral("Range"), onClose_)};
    const std::optional<Kivo> stored = model.kivo();
    if (stored) {
        KivoSetupEngine& engine = *services_.engine;
        const Kivo& kivo = *stored;
        const bool editable = model.canEdit();
        const KivoPresenceFacts facts = engine.presence(kivo);
        const Date now = Clock::current().now();
        const KivoMacMode mode = kivo.isOutsideMode() ? KivoMacMode::outside : KivoMacMode::inside;
        const KivoMacAwayScope scope =
            kivo.awayScopeRaw == QStringLiteral("nearby") ? KivoMacAwayScope::nearby : KivoMacAwayScope::everywhere;
        Views sections;
        sections.push_back(
            VStack(HorizontalAlignment::center(), 8,
                   {PLSegmentedChoiceView(
                        {KivoRangeSheetModel::title(KivoMacMode::inside), KivoRangeSheetModel::title(KivoMacMode::outside)},
                        mode == KivoMacMode::outside ? 1 : 0,
                        [&model](int index) { model.setMode(index == 1 ? KivoMacMode::outside : KivoMacMode::inside); })
                        .disabled(!editable)
                        .opacity(editable ? 1.0 : 0.55),
                    Text(KivoRangeSheetModel::modeSummaryText(kivo))
                        .font(DSFont::regular14())
                        .foregroundColor(DSColor::fgSecondary())
                        .lineSpacing(4)
                        .multilineTextAlignment(TextAlignment::Center)
                        .fixedSize(false, true)
                        .padding(edges::horizontal, 24)}));

        KivoRadiusInputs inputs;
        inputs.radius = kivo.radiusMeters;
        inputs.blockMode = mode;
        inputs.awayScope = scope;
        inputs.withinBoundary = facts.distance && facts.withinBoundary;
        if (facts.distance && facts.lastSample) {
            inputs.boundarySilence = std::pair{*facts.lastSample, kKivoFreshSeconds};
        }
        inputs.userDistance = facts.distance;
        inputs.inRange = facts.isInRange;
        inputs.scheduleActive = kivo.isBlockingActive(now, Calendar::current());
        inputs.isZoomedIn = model.isZoomed() && kivo.radiusMeters <= 2.4;
        const bool hidesPosition = kivo.radiusMeters >= 25 || (facts.distance && *facts.distance >= 25);
        Views range{VStack(HorizontalAlignment::center(), 8,
                           {KivoRangeStatus(KivoBlockStatusDisplay::make(kivo, facts, now, Calendar::current()), hidesPosition)
                                .padding(edges::top, 16),
                            Make<KivoRadiusVisualization>(inputs).padding(EdgeInsets{8, 16, 0, 16})})
                        .background(View(DSColor::bgTertiary()))};
        if (editable) {
            const RangePreset nearest = nearestRangePreset(kivo.radiusMeters);
            const auto undo = [&model](bool live) {
                return Button(View(Image::system(QStringLiteral("arrow.uturn.backward")))
                                  .foregroundColor(DSColor::fgSecondary())
                                  .frame(30, 30),
                              [&model] { model.undoRangeChange(); })
                    .buttonStyle(buttonstyles::plain())
                    .accessibilityLabel(QStringLiteral("Undo range change"))
                    .opacity(live && model.canUndo() ? 1.0 : 0.0)
                    .disabled(!live || !model.canUndo());
            };
            const auto [lower, upper] = KivoRangeSheetModel::radiusBounds(kivo);
            KivoRangeScale scale{.lower = lower, .upper = upper};
            range.push_back(VStack(HorizontalAlignment::center(), 8,
                                   {HStack(VerticalAlignment::center(), std::nullopt,
                                           {undo(false).accessibilityHidden(true), Spacer(),
                                            VStack(HorizontalAlignment::center(), 2,
                                                   {Text(KivoRangeSheetModel::presetTitle(nearest))
                                                        .font(DSFont::medium16())
                                                        .foregroundColor(DSColor::fgPrimary()),
                                                    Text(KivoRangeSheetModel::presetDescription(nearest))
                                                        .font(DSFont::regular14())
                                                        .foregroundColor(DSColor::fgSecondary())
                                                        .fixedSize()}),
                                            Spacer(), undo(true)}),
                                    Make<KivoRangeFineTune>(
                                        Binding<double>([&model] { return model.kivo() ? model.kivo()->radiusMeters : 0.0; },
                                                        [&model](double radius) { model.setRadius(radius); }),
                                        scale, std::function<void()>([&model] { model.rememberRadius(); }))})
                                .padding(16)
                                .background(View(DSColor::bgSecondary())));
        }
        sections.push_back(VStack(HorizontalAlignment::center(), 0, std::move(range)).clipShape(RoundedRectangle(16)));
        if (mode == KivoMacMode::outside) {
            sections.push_back(cardOf(
                KivoInfoPickerRow(
                    QStringLiteral("Blocked area"),
                    QStringLiteral("Everywhere blocks your selected apps outside your scroll zone no matter where you are. Home "
                                   "blocks them only within your home range, and once you leave home, any other rules you've "
                                   "set apply."),
                    {KivoRangeSheetModel::title(KivoMacAwayScope::everywhere),
                     KivoRangeSheetModel::title(KivoMacAwayScope::nearby)},
                    scope == KivoMacAwayScope::nearby ? 1 : 0,
                    editable ? std::function<void(int)>([&model](int index) {
                        model.setAwayScope(index == 1 ? KivoMacAwayScope::nearby : KivoMacAwayScope::everywhere);
                    })
                             : std::function<void(int)>())
                    .padding(EdgeInsets{editable ? 8.0 : 12.0, 16, editable ? 8.0 : 12.0, 16})));
        }
        sections.push_back(customizeCard(kivo, editable));
        sections.push_back(Make<KivoComputerCalibrationCard>(std::ref(engine), kivoId_, services_.appLocked));
        const View content = VStack(HorizontalAlignment::leading(), 16, std::move(sections)).padding(EdgeInsets{0, 24, 16, 24});
        const bool expanded = showCustomize_.get();
        const LivenessToken::Watch alive = liveness_->watch();
        column.push_back(ScrollViewReader([content, expanded, alive](const ScrollViewProxy& proxy) {
            // The card grows below the fold: once it has opened, bring its end into view.
            return Make<KivoSheetScroll>(580, content).onChange<bool>(expanded, [proxy, alive](const bool&, const bool& open) {
                if (!open) {
                    return;
                }
                RunLoop::main().postAfter(0.25, [proxy, alive] {
                    if (alive) {
                        withAnimation(Animation::easeInOut(0.25),
                                      [&] { proxy.scrollTo(QStringLiteral("customizeCard"), UnitPoint::bottom()); });
                    }
                });
            });
        }));
    }
    auto onEngine = [&model] { model.engineChanged(); };
    const std::optional<double> distance = stored ? services_.engine->presence(*stored).distance : std::nullopt;
    return VStack(HorizontalAlignment::leading(), 0, std::move(column))
        .frame({.width = 480})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .preferredColorScheme(ColorScheme::Dark)
        .onAppear([&model, distance, onEngine] {
            model.updateZoom(distance);
            onEngine();
        })
        .onChange(distance, std::function<void(const std::optional<double>&, const std::optional<double>&)>(
                                [&model](const std::optional<double>&, const std::optional<double>& next) {
                                    withAnimation(Animation::easeInOut(0.3), [&model, next] { model.updateZoom(next); });
                                }))
        .onReceive(TimerPublisher{1}, [onEngine](Date) { onEngine(); });
}

}  // namespace plumloft
