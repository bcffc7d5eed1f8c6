#pragma once

// The primitive views: text, images, stacks, spacers, lists of views, scrolling, geometry and timelines.

#include <QImage>
#include <concepts>
#include <map>
#include <memory>
#include <set>
#include <type_traits>

#include "viewkit/shape.h"
#include "viewkit/view.h"

namespace plumloft::viewkit {

View EmptyView();
View Text(QString text);

// An image from the image catalog (resource images), a symbol drawn by the framework, or pixels at hand.
// Unless resizable it keeps its own size; template images take the foreground style's colour.
class Image {
public:
    enum class RenderingMode : uint8_t { Original, Template };

    explicit Image(QString name);
    explicit Image(QImage image);
    // A symbol: "plus", "xmark", "checkmark", "chevron.right", "chevron.left", "chevron.up", "chevron.down",
    // "magnifyingglass", "circle", "circle.fill", "minus". Symbols are templates and size with the font.
    static Image system(QString name);

    Image resizable() const;
    Image renderingMode(RenderingMode mode) const;
    Image interpolation(bool smooth) const;
    operator View() const;

    // Builder modifiers for convenience, as on any view.
    View frame(double w, double h, Alignment a = {}) const { return View(*this).frame(w, h, a); }
    View scaledToFit() const { return View(*this).scaledToFit(); }
    View scaledToFill() const { return View(*this).scaledToFill(); }
    View foregroundStyle(ShapeStyle s) const { return View(*this).foregroundStyle(std::move(s)); }

private:
    QString name_;
    QImage pixels_;
    bool symbol_ = false;
    bool resizable_ = false;
    bool smooth_ = true;
    std::optional<RenderingMode> mode_;
};

// Where named images come from. The application registers its resource directories at start; tests may
// register images directly. Looks for <name>.svg, then <name>.png and <name>@2x.png.
//
// Vector pictures are rendered at the size they are drawn and kept, by name and pixel size, within a budget
// of bytes (the least recently drawn go first), so that a repaint renders nothing again and a large frame
// costs the pixels it shows, not more.
class ImageCatalog {
public:
    ImageCatalog();
    ~ImageCatalog();
    ImageCatalog(const ImageCatalog&) = delete;
    ImageCatalog& operator=(const ImageCatalog&) = delete;

    static ImageCatalog& shared();
    void addSearchDirectory(const QString& directory);
    void registerImage(const QString& name, const QImage& image);
    // `name` shows the image `target` (an icon set's file standing for a design's asset name).
    void registerAlias(const QString& name, const QString& target);
    // The catalog name a system symbol is drawn from, when the application mapped it to a picture.
    static QString symbolImageName(const QString& symbol) { return QStringLiteral("system-symbol/") + symbol; }
    // The image at its natural size in points with `scale` pixels per point (a bitmap as it is), or null when
    // there is none.
    QImage image(const QString& name, double scale = 1.0);
    // A vector picture rendered to exactly `pixels`, stretched as needed, with `ratio` pixels per point; a
    // bitmap as it is. Null when there is none.
    QImage image(const QString& name, QSize pixels, double ratio);
    std::optional<QSizeF> naturalSize(const QString& name);
    // Forgets the directories, images, aliases and renderings.
    void clear();
    // Forgets the renderings only: the next paint renders what it draws again.
    void dropRenderings();

    // What the kept renderings may weigh: the pictures of a few windows at twice their size, far less than one
    // picture rendered far larger than it is drawn.
    static constexpr qsizetype kRenderingBudget = 48 * 1024 * 1024;
    // What the kept renderings weigh, and how often a vector picture was rendered since the catalog was
    // cleared: for tests and benchmarks.
    qsizetype renderingBytes() const;
    uint64_t renderingsMade() const { return renderingsMade_; }
    void setRenderingBudgetForTesting(qsizetype bytes);

private:
    // A vector picture read once, so that painting and laying out many icons parses nothing again.
    struct Svg {
        QByteArray data;
        QSizeF naturalSize;
    };
    struct Renderings;
    std::vector<QString> directories_;
    std::map<QString, QImage> images_;
    std::map<QString, Svg> svgs_;
    std::unique_ptr<Renderings> renderings_;
    uint64_t renderingsMade_ = 0;
    std::map<QString, QString> aliases_;
    // Names no directory had, so that a missing picture is not searched for again on every paint; forgotten
    // when a directory or an image is added.
    std::set<QString> missing_;
    bool load(const QString& name);
    QString target(const QString& name) const;
};

View HStack(Views children);
View HStack(std::optional<double> spacing, Views children);
View HStack(VerticalAlignment alignment, std::optional<double> spacing, Views children);
View VStack(Views children);
View VStack(std::optional<double> spacing, Views children);
View VStack(HorizontalAlignment alignment, std::optional<double> spacing, Views children);
View ZStack(Views children);
View ZStack(Alignment alignment, Views children);

// Stacks that make only the children near the visible part of the window, for long scrolling lists: rows
// are measured as they come into view (the rest count at the average size seen so far), and rows far out of
// view are released with their state. Each child is offered the stack's width (height) and takes its ideal
// height (width).
View LazyVStack(Views children);
View LazyVStack(HorizontalAlignment alignment, std::optional<double> spacing, Views children);
View LazyHStack(VerticalAlignment alignment, std::optional<double> spacing, Views children);

// Takes all the space a stack offers along its axis, at least `minLength` (8 when absent).
View Spacer(std::optional<double> minLength = std::nullopt);
// A hairline across a stack's axis.
View Divider();
// Its views stand in the parent's place, each keeping its own identity.
View Group(Views children);
// `then` or `otherwise`; the two branches have distinct identities, so switching resets their state. Both
// branches are built before the choice: use the lazy forms below when a branch is only valid under its
// condition.
View If(bool condition, View then, View otherwise = View());
// The lazy forms: only the chosen branch's closure runs, so it may rely on the condition:
//   If(item.has_value(), [&] { return Text(item->name); })
//   If(item, [](const Item& i) { return Text(i.name); }, [] { return Text("None"); })
template <std::invocable Then>
View If(bool condition, Then then) {
    return If(condition, condition ? View(then()) : View(), View());
}
template <std::invocable Then, std::invocable Otherwise>
View If(bool condition, Then then, Otherwise otherwise) {
    return condition ? If(true, View(then()), View()) : If(false, View(), View(otherwise()));
}
template <typename T, std::invocable<const T&> Then>
View If(const std::optional<T>& value, Then then) {
    return If(value.has_value(), value ? View(then(*value)) : View(), View());
}
template <typename T, std::invocable<const T&> Then, std::invocable Otherwise>
View If(const std::optional<T>& value, Then then, Otherwise otherwise) {
    return value ? If(true, View(then(*value)), View()) : If(false, View(), View(otherwise()));
}

inline ViewId toViewId(const QString& id) {
    return id;
}
inline ViewId toViewId(const char* id) {
    return QString::fromUtf8(id);
}
template <typename T>
requires std::is_integral_v<T> || std::is_enum_v<T> ViewId toViewId(T id) {
    return QString::number(static_cast<qint64>(id));
}
View ForEachView(std::vector<std::pair<ViewId, View>> entries);
// One view per item, each identified by `idOf(item)`: state follows the item when items move.
template <typename Range, typename IdOf, typename Content>
View ForEach(const Range& items, IdOf idOf, Content content) {
    std::vector<std::pair<ViewId, View>> entries;
    for (const auto& item : items) {
        entries.emplace_back(toViewId(idOf(item)), View(content(item)));
    }
    return ForEachView(std::move(entries));
}

using ScrollAxes = uint8_t;
namespace scrollaxes {
inline constexpr ScrollAxes vertical = 1, horizontal = 2, both = 3;
}
View ScrollView(View content, ScrollAxes axes = scrollaxes::vertical, bool showsIndicators = true);

// Scrolls the enclosing scroll view so the view with that id is visible, at `anchor` when given.
class ScrollViewProxy {
public:
    ScrollViewProxy() = default;
    explicit ScrollViewProxy(std::function<void(const ViewId&, std::optional<UnitPoint>)> scroll) : scroll_(std::move(scroll)) {}
    void scrollTo(const ViewId& id, std::optional<UnitPoint> anchor = std::nullopt) const {
        if (scroll_) {
            scroll_(id, anchor);
        }
    }
    template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    void scrollTo(T id, std::optional<UnitPoint> anchor = std::nullopt) const { scrollTo(toViewId(id), anchor); }

private:
    std::function<void(const ViewId&, std::optional<UnitPoint>)> scroll_;
};
View ScrollViewReader(std::function<View(const ScrollViewProxy&)> content);

struct GeometryProxy {
    QSizeF size;
    QRectF frameInWindow;
    EdgeInsets safeAreaInsets;
};
// Takes all the space offered and builds its content from its size; the content sits at its top-leading
// corner.
View GeometryReader(std::function<View(const GeometryProxy&)> content);

// A schedule of redraw dates for TimelineView.
struct TimelineSchedule {
    Date start;
    TimeInterval interval = 1;
    static TimelineSchedule periodic(Date from, TimeInterval by) { return {from, by}; }
    static TimelineSchedule everyMinute();
};
// Rebuilds its content at each date of the schedule, handing it that date.
View TimelineView(TimelineSchedule schedule, std::function<View(Date)> content);

struct GridItem {
    enum class Kind : uint8_t { Fixed, Flexible, Adaptive };
    Kind kind = Kind::Flexible;
    double minimum = 10;
    double maximum = kInfinity;
    std::optional<double> spacing{};
    Alignment alignment{};

    static GridItem fixed(double width) { return {Kind::Fixed, width, width}; }
    static GridItem flexible(double minimum = 10, double maximum = kInfinity) { return {Kind::Flexible, minimum, maximum}; }
    static GridItem adaptive(double minimum, double maximum = kInfinity) { return {Kind::Adaptive, minimum, maximum}; }
    GridItem withSpacing(double s) const {
        GridItem copy = *this;
        copy.spacing = s;
        return copy;
    }
    bool operator==(const GridItem&) const = default;
};
// Children fill rows of the given columns; `spacing` is between rows. Lazy like LazyVStack: rows far from
// view are not made.
View LazyVGrid(std::vector<GridItem> columns, Views children, std::optional<double> spacing = std::nullopt,
               HorizontalAlignment alignment = HorizontalAlignment::center());

}  // namespace plumloft::viewkit
