#include "viewkit/testing/gallery.h"

#include <QPainter>
#include <cmath>

#include "platform/foundation/clock.h"
#include "viewkit/chart.h"
#include "viewkit/controls.h"
#include "viewkit/layout.h"
#include "viewkit/qr_code.h"

namespace plumloft::viewkit::testing {

namespace {
struct GalleryStyle {
    Color background = Color::dynamic(Color::hex(0xEFEFF4), Color::hex(0x161618));
    Color card = Color::dynamic(Color::white(), Color::hex(0x242426));
    Color cardShadow = Color::dynamic(Color::black().opacity(0.12), Color::black().opacity(0.5));
    Color heading = Color::primary();
    double cardRadius = 12;
    double spacing = 14;
    double cardWidth = 370;
};

const GalleryStyle& style() {
    static const GalleryStyle s;
    return s;
}

View card(QString title, View content) {
    return VStack(
               HorizontalAlignment::leading(), 10,
               {Text(std::move(title)).font(Font::system(13, Font::Weight::Semibold)).foregroundStyle(style().heading), content})
        .padding(14)
        .frame({.width = style().cardWidth, .alignment = Alignment::topLeading()})
        .background(RoundedRectangle(style().cardRadius).fill(style().card).shadow(style().cardShadow, 3, 0, 1));
}

View caption(QString text) {
    return Text(std::move(text)).font(Font::system(10)).foregroundStyle(Color::secondary());
}

QImage samplePicture() {
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 48);
    sky.setColorAt(0, QColor(0x6F, 0xB5, 0xFF));
    sky.setColorAt(1, QColor(0xC9, 0xE6, 0xFF));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(0xFF, 0xCC, 0x33));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(48, 12), 7, 7);
    p.setBrush(QColor(0x3C, 0x9A, 0x4E));
    p.drawPolygon(QPolygonF({QPointF(0, 48), QPointF(20, 22), QPointF(38, 48)}));
    p.setBrush(QColor(0x2E, 0x7D, 0x3E));
    p.drawPolygon(QPolygonF({QPointF(22, 48), QPointF(44, 26), QPointF(64, 48)}));
    return image;
}

QImage sampleGlyph() {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    QPolygonF bolt({QPointF(18, 2), QPointF(6, 18), QPointF(15, 18), QPointF(12, 30), QPointF(26, 12), QPointF(17, 12)});
    p.drawPolygon(bolt);
    return image;
}

QPainterPath star(const QRectF& r) {
    QPainterPath p;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = (i % 2 ? 0.4 : 1.0) * std::min(r.width(), r.height()) / 2;
        const QPointF pt(r.center().x() + radius * std::cos(angle), r.center().y() + radius * std::sin(angle));
        if (i == 0) {
            p.moveTo(pt);
        } else {
            p.lineTo(pt);
        }
    }
    p.closeSubpath();
    return p;
}

View textCard() {
    const QString longText = QStringLiteral("The quick brown fox jumps over the lazy dog");
    return card(
        QStringLiteral("Text"),
        VStack(
            HorizontalAlignment::leading(), 6,
            {HStack(10, {Text(QStringLiteral("Light")).font(Font::system(15, Font::Weight::Light)),
                         Text(QStringLiteral("Regular")).font(Font::system(15)),
                         Text(QStringLiteral("Semibold")).font(Font::system(15, Font::Weight::Semibold)),
                         Text(QStringLiteral("Bold")).font(Font::system(15, Font::Weight::Bold))}),
             HStack(10, {Text(QStringLiteral("TRACKED")).tracking(3).font(Font::system(12, Font::Weight::Medium)),
                         Text(QStringLiteral("Serif")).font(Font::system(15, Font::Weight::Regular, Font::Design::Serif)),
                         Text(QStringLiteral("12:07:45")).font(Font::system(15, Font::Weight::Regular, Font::Design::Monospaced)),
                         Text(QStringLiteral("1,111 / 8,888")).monospacedDigit()}),
             Text(longText)
                 .lineLimit(1)
                 .truncationMode(TruncationMode::Head)
                 .frame({.width = 200, .alignment = Alignment::leading()}),
             Text(longText)
                 .lineLimit(1)
                 .truncationMode(TruncationMode::Middle)
                 .frame({.width = 200, .alignment = Alignment::leading()}),
             Text(longText).lineLimit(1).frame({.width = 200, .alignment = Alignment::leading()}),
             Text(longText + QStringLiteral(", then rests in the shade of a tree."))
                 .multilineTextAlignment(TextAlignment::Center)
                 .lineSpacing(4)
                 .frame({.width = 330}),
             Text(QStringLiteral("Shrinks to fit its frame"))
                 .font(Font::system(18))
                 .lineLimit(1)
                 .minimumScaleFactor(0.5)
                 .frame({.width = 150, .alignment = Alignment::leading()})}));
}

View shapesCard() {
    return card(
        QStringLiteral("Shapes, strokes and fills"),
        VStack(
            HorizontalAlignment::leading(), 10,
            {HStack(10, {Rectangle().fill(Color::blue()).frame(44, 44), RoundedRectangle(14).fill(Color::orange()).frame(44, 44),
                         RoundedRectangle(14, RoundedCornerStyle::Circular).fill(Color::orange().opacity(0.6)).frame(44, 44),
                         Capsule().fill(Color::green()).frame(70, 30), Circle().fill(Color::red()).frame(44, 44),
                         Path(star).fill(Color::yellow()).frame(44, 44)}),
             HStack(
                 10,
                 {Circle().trim(0, 0.7).stroke(Color::accent(), StrokeStyle{5, LineCap::Round}).frame(40, 40),
                  RoundedRectangle(8)
                      .strokeBorder(Color::primary().opacity(0.7), StrokeStyle{2, LineCap::Butt, LineJoin::Miter, 10, {5, 5}})
                      .frame(60, 40),
                  Capsule().stroke(Color::green(), StrokeStyle{3, LineCap::Round, LineJoin::Round, 10, {0.1, 6}}).frame(60, 24),
                  RoundedRectangle(10)
                      .fill(LinearGradient{Gradient::of({Color::hex(0xFF5E62), Color::hex(0xFF9966)}), UnitPoint::topLeading(),
                                           UnitPoint::bottomTrailing()})
                      .frame(60, 40),
                  Circle()
                      .fill(RadialGradient{Gradient::of({Color::white(), Color::accent()}), UnitPoint::center(), 0, 22})
                      .frame(44, 44)}),
             HStack(10, {Color::accent().opacity(1.0).frame(30, 20), Color::accent().opacity(0.6).frame(30, 20),
                         Color::accent().opacity(0.3).frame(30, 20), View(Color::primary()).opacity(0.1).frame(30, 20),
                         caption(QStringLiteral("colour and opacity"))})}));
}

View effectsCard() {
    return card(
        QStringLiteral("Effects"),
        HStack(16,
               {RoundedRectangle(10).fill(Color::white()).frame(50, 50).shadow(Color::black().opacity(0.35), 6, 0, 3),
                View(Image(QStringLiteral("gallery.picture")).resizable()).scaledToFill().frame(50, 50).clipShape(Circle()),
                View(LinearGradient{Gradient::of({Color::accent(), Color::green()}), UnitPoint::leading(), UnitPoint::trailing()})
                    .frame(60, 50)
                    .mask(Circle()),
                Text(QStringLiteral("Rotated"))
                    .foregroundStyle(Color::black())
                    .fixedSize()
                    .padding(6)
                    .background(Capsule().fill(Color::yellow()))
                    .rotationEffect(Angle::degrees(-15)),
                Rectangle().fill(Color::green()).frame(30, 30).scaleEffect(1.4),
                Circle().fill(Color::orange()).frame(14, 14).offset(-8, 14)}));
}

View imagesCard() {
    return card(QStringLiteral("Images"),
                HStack(14, {Image(QStringLiteral("gallery.picture")),
                            View(Image(QStringLiteral("gallery.picture")).resizable())
                                .scaledToFit()
                                .frame(60, 60)
                                .overlay(Rectangle().stroke(Color::separator(), 1)),
                            View(Image(QStringLiteral("gallery.picture")).resizable()).scaledToFill().frame(40, 60).clipped(),
                            View(Image(QStringLiteral("gallery.glyph")).resizable().renderingMode(Image::RenderingMode::Template))
                                .frame(28, 28)
                                .foregroundStyle(Color::orange()),
                            HStack(6, {View(Image::system(QStringLiteral("plus"))), View(Image::system(QStringLiteral("xmark"))),
                                       View(Image::system(QStringLiteral("checkmark"))),
                                       View(Image::system(QStringLiteral("chevron.right"))),
                                       View(Image::system(QStringLiteral("magnifyingglass")))})
                                .foregroundStyle(Color::accent())}));
}

View chartCard() {
    std::vector<ChartMark> marks;
    const Date start = Date::fromSecondsSince1970(1'700'000'000);
    for (int i = 0; i < 24; ++i) {
        const double v = 3 + 2 * std::sin(i / 3.0) + (i % 5) * 0.2;
        marks.push_back(
            ChartMark::line(start + i * 60.0, v, QStringLiteral("Raw")).foreground(Color::gray().opacity(0.6)).width(1));
        marks.push_back(ChartMark::line(start + i * 60.0, 3 + 2 * std::sin(i / 3.0), QStringLiteral("Median"))
                            .foreground(Color::accent())
                            .width(2));
        marks.push_back(ChartMark::point(start + i * 60.0, v + 1.5).foreground(Color::orange().opacity(0.7)).symbol(16));
    }
    return card(QStringLiteral("Chart"), Chart(marks).frame({.height = 120}));
}

class ControlsDemo : public Component {
public:
    View body() override {
        return card(
            QStringLiteral("Controls"),
            VStack(HorizontalAlignment::leading(), 10,
                   {HStack(8, {Button(QStringLiteral("Bordered"), [] {}),
                               Button(QStringLiteral("Default"), [] {})
                                   .buttonStyle(buttonstyles::borderedProminent())
                                   .keyboardShortcut(KeyboardShortcut::defaultAction()),
                               Button(
                                   QStringLiteral("Delete"), [] {}, ButtonRole::Destructive),
                               Button(QStringLiteral("Off"), [] {}).disabled(),
                               Button(QStringLiteral("Link"), [] {}).buttonStyle(buttonstyles::link())}),
                    HStack(14, {Toggle(QStringLiteral("Checkbox"), on.binding()),
                                Toggle(QStringLiteral("Switch"), on.binding()).toggleStyle(togglestyles::switchStyle()),
                                Toggle(QStringLiteral("Toggle"), off.binding()).toggleStyle(togglestyles::button())}),
                    HStack(8, {TextField(QStringLiteral("Placeholder"), empty.binding()).frame({.width = 120}),
                               TextField(QStringLiteral("Name"), name.binding()).frame({.width = 110}),
                               SecureField(QStringLiteral("Passcode"), secret.binding()).frame({.width = 90})}),
                    TextEditor(notes.binding(), QStringLiteral("Notes")).frame({.height = 44}),
                    HStack(10, {Picker(QStringLiteral("Size"), size.binding(), sizes()),
                                Picker(QString(), size.binding(), sizes()).pickerStyle(PickerStyle::Segmented)}),
                    HStack(10, {Slider(level.binding(), 0, 1).frame({.width = 140}),
                                HourMinutePicker(minutes.binding()).transformEnvironment([](EnvironmentValues& env) {
                                    // A 24-hour clock whatever the machine's language, so that pictures compare.
                                    env.locale = QLocale::c();
                                }),
                                Menu(QStringLiteral("Actions"),
                                     [] { return std::vector<MenuItem>{MenuItem::item(QStringLiteral("Rename"), [] {})}; })}),
                    HStack(12, {ProgressView(0.65).frame({.width = 120}), ProgressView().frame({.width = 80}),
                                ProgressView(0.4).progressViewStyle(ProgressViewStyle::Circular)})}));
    }

private:
    static std::vector<PickerOption<int>> sizes() {
        return {{0, QStringLiteral("Small")}, {1, QStringLiteral("Medium")}, {2, QStringLiteral("Large")}};
    }
    State<bool> on{this, true};
    State<bool> off{this, false};
    State<QString> empty{this};
    State<QString> name{this, QStringLiteral("Ada")};
    State<QString> secret{this, QStringLiteral("1234")};
    State<QString> notes{this, QStringLiteral("Two lines\nof notes")};
    State<int> size{this, 1};
    State<double> level{this, 0.4};
    State<int> minutes{this, 9 * 60 + 30};
};

class ContainersDemo : public Component {
public:
    View body() override {
        Views chips;
        for (const char* word : {"Reading", "News", "Social", "Video", "Shopping", "Games", "Mail", "Chat"}) {
            chips.push_back(Text(QString::fromLatin1(word))
                                .font(Font::system(11))
                                .padding(EdgeInsets{3, 8, 3, 8})
                                .background(Capsule().fill(Color::accent().opacity(0.15))));
        }
        Views tiles;
        for (int i = 0; i < 8; ++i) {
            tiles.push_back(RoundedRectangle(6).fill(Color::hex(0x5AC8FA).opacity(0.3 + 0.08 * i)).frame({.height = 26}));
        }
        return card(
            QStringLiteral("Containers"),
            VStack(HorizontalAlignment::leading(), 10,
                   {caption(QStringLiteral("Adaptive grid")), LazyVGrid({GridItem::adaptive(60)}, tiles, 6),
                    caption(QStringLiteral("Flow layout")), CustomLayout(std::make_shared<FlowLayout>(6, 6), chips),
                    caption(QStringLiteral("List with sections and selection; split view")),
                    NavigationSplitView(List(selection.binding(),
                                             {Section(QStringLiteral("Groups"),
                                                      {Label(QStringLiteral("Work"), Image::system(QStringLiteral("circle.fill")))
                                                           .tag(QStringLiteral("work")),
                                                       Label(QStringLiteral("Evening"), Image::system(QStringLiteral("circle")))
                                                           .tag(QStringLiteral("evening"))})}),
                                        Text(QStringLiteral("Detail of %1").arg(selection->toString())).padding(8), 140)
                        .frame({.height = 90})
                        .overlay(RoundedRectangle(6).strokeBorder(Color::separator(), 1))}));
    }

private:
    State<QVariant> selection{this, QVariant(QStringLiteral("work"))};
};

// The constructs screens draw themselves with: a knob dragged along a track, a 12-hour clock, text a
// person can select and copy, a QR code for a phone to scan, and a menu with a destructive item.
class DrawnControlsDemo : public Component {
public:
    View body() override {
        constexpr double trackWidth = 150, knob = 18;
        const double x = level.get() * (trackWidth - knob);
        return card(
            QStringLiteral("Drawn controls and codes"),
            HStack(
                VerticalAlignment::top(), 16,
                {VStack(HorizontalAlignment::leading(), 8,
                        {caption(QStringLiteral("Drag gesture")),
                         ZStack(Alignment::leading(), {Capsule().fill(Color::quaternary()).frame(trackWidth, 6),
                                                       Circle()
                                                           .fill(Color::white())
                                                           .shadow(Color::black().opacity(0.3), 2, 0, 1)
                                                           .frame(knob, knob)
                                                           .offset(x, 0)})
                             .frame(trackWidth, knob)
                             .gesture(DragGesture(0).onChanged([this](const DragValue& v) {
                                 level.set(std::clamp((v.location.x() - knob / 2) / (trackWidth - knob), 0.0, 1.0));
                             })),
                         caption(QStringLiteral("12-hour clock")),
                         HourMinutePicker(minutes.binding()).transformEnvironment([](EnvironmentValues& env) {
                             env.locale = QLocale(QLocale::English, QLocale::UnitedStates);
                         }),
                         caption(QStringLiteral("Selectable text")), Text(QStringLiteral("Select and copy me")).textSelection(),
                         Menu(QStringLiteral("Group"),
                              [] {
                                  return std::vector<MenuItem>{MenuItem::item(QStringLiteral("Rename"), [] {}),
                                                               MenuItem::item(QStringLiteral("Delete"), [] {}).destructive()};
                              })}),
                 VStack(HorizontalAlignment::leading(), 8,
                        {caption(QStringLiteral("QR code")),
                         Image(*qrCodeImage(QByteArrayLiteral("https://example.com/invite?k=42")))
                             .resizable()
                             .interpolation(false)
                             .frame(84, 84)})}));
    }

private:
    State<double> level{this, 0.35};
    State<int> minutes{this, 21 * 60 + 15};
};

View scrollCard() {
    Views rows;
    for (int i = 1; i <= 12; ++i) {
        if (i > 1) {
            rows.push_back(Divider());
        }
        rows.push_back(HStack(0, {Text(QStringLiteral("Row %1").arg(i)), Spacer(),
                                  Text(QStringLiteral("%1 min").arg(i * 5)).foregroundStyle(Color::secondary())})
                           .padding(EdgeInsets{4, 0, 4, 0}));
    }
    return card(QStringLiteral("Scroll view and dividers"), ScrollView(VStack(0, rows)).frame({.height = 84}));
}

View alignmentCard() {
    return card(
        QStringLiteral("Alignment and frames"),
        VStack(HorizontalAlignment::leading(), 8,
               {HStack(VerticalAlignment::firstTextBaseline(), 6,
                       {Text(QStringLiteral("Big")).font(Font::system(26, Font::Weight::Bold)),
                        Text(QStringLiteral("baseline")).font(Font::system(12)),
                        Text(QStringLiteral("aligned")).font(Font::system(17))}),
                HStack(0, {Text(QStringLiteral("Leading")), Spacer(), Text(QStringLiteral("Trailing"))})
                    .padding(EdgeInsets{4, 8, 4, 8})
                    .background(RoundedRectangle(6).fill(Color::quaternary().opacity(0.5))),
                Text(QStringLiteral("maxWidth: infinity"))
                    .padding(4)
                    .frame({.maxWidth = kInfinity})
                    .background(Color::green().opacity(0.2)),
                ZStack(Alignment::bottomTrailing(), {Rectangle().fill(Color::accent().opacity(0.2)).frame(120, 40),
                                                     Text(QStringLiteral("corner")).font(Font::system(10)).padding(3)})}));
}
}  // namespace

void registerGalleryImages() {
    ImageCatalog::shared().registerImage(QStringLiteral("gallery.picture"), samplePicture());
    ImageCatalog::shared().registerImage(QStringLiteral("gallery.glyph"), sampleGlyph());
}

View GalleryView() {
    const double s = style().spacing;
    return HStack(
               VerticalAlignment::top(), s,
               {VStack(HorizontalAlignment::leading(), s, {textCard(), alignmentCard(), effectsCard(), scrollCard()}),
                VStack(HorizontalAlignment::leading(), s, {shapesCard(), imagesCard(), chartCard(), Make<DrawnControlsDemo>()}),
                VStack(HorizontalAlignment::leading(), s, {Make<ControlsDemo>(), Make<ContainersDemo>()})})
        .padding(s)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
        .background(View(style().background).ignoresSafeArea());
}

}  // namespace plumloft::viewkit::testing
