#include "viewkit/views.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include "platform/foundation/clock.h"
#include "viewkit/raster_lru.h"
#include "viewkit/view_node.h"

namespace plumloft::viewkit {

View EmptyView() {
    return View();
}

View Text(QString text) {
    auto n = std::make_shared<TextNode>();
    n->text = std::move(text);
    return View(n);
}

Image::Image(QString name) : name_(std::move(name)) {}
Image::Image(QImage image) : pixels_(std::move(image)) {}

Image Image::system(QString name) {
    Image image(std::move(name));
    image.symbol_ = true;
    return image;
}

Image Image::resizable() const {
    Image copy = *this;
    copy.resizable_ = true;
    return copy;
}

Image Image::renderingMode(RenderingMode mode) const {
    Image copy = *this;
    copy.mode_ = mode;
    return copy;
}

Image Image::interpolation(bool smooth) const {
    Image copy = *this;
    copy.smooth_ = smooth;
    return copy;
}

Image::operator View() const {
    auto n = std::make_shared<ImageNode>();
    n->name = name_;
    n->pixels = pixels_;
    n->symbol = symbol_;
    n->resizable = resizable_;
    n->smooth = smooth_;
    n->isTemplate = mode_ ? *mode_ == RenderingMode::Template : symbol_;
    return View(n);
}

// The key is the catalog's own type rather than one of this file's alone: a member of a class seen by every file
// cannot have a type that only this file knows.
struct ImageCatalog::Renderings {
    struct Key {
        QString name;
        QSize pixels;
        double ratio = 1;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return qHashMulti(0, key.name, key.pixels.width(), key.pixels.height(), key.ratio);
        }
    };
    RasterLru<Key, KeyHash> kept{kRenderingBudget};
};

ImageCatalog::ImageCatalog() : renderings_(std::make_unique<Renderings>()) {}
ImageCatalog::~ImageCatalog() = default;

ImageCatalog& ImageCatalog::shared() {
    static ImageCatalog catalog;
    return catalog;
}

void ImageCatalog::addSearchDirectory(const QString& directory) {
    directories_.push_back(directory);
    missing_.clear();
}

void ImageCatalog::registerImage(const QString& name, const QImage& image) {
    images_[name] = image;
    svgs_.erase(name);
    missing_.erase(name);
}

void ImageCatalog::registerAlias(const QString& name, const QString& target) {
    aliases_[name] = target;
}

QString ImageCatalog::target(const QString& name) const {
    QString current = name;
    // Aliases may chain; a loop ends after a few steps rather than hanging a paint.
    for (int step = 0; step < 8; ++step) {
        auto it = aliases_.find(current);
        if (it == aliases_.end()) {
            break;
        }
        current = it->second;
    }
    return current;
}

void ImageCatalog::clear() {
    directories_.clear();
    aliases_.clear();
    images_.clear();
    svgs_.clear();
    missing_.clear();
    dropRenderings();
    renderingsMade_ = 0;
}

void ImageCatalog::dropRenderings() {
    renderings_->kept.clear();
}

qsizetype ImageCatalog::renderingBytes() const {
    return renderings_->kept.bytes();
}

void ImageCatalog::setRenderingBudgetForTesting(qsizetype bytes) {
    renderings_->kept.setBudget(bytes);
}

bool ImageCatalog::load(const QString& name) {
    if (images_.count(name) || svgs_.count(name)) {
        return true;
    }
    if (missing_.count(name)) {
        return false;
    }
    for (const auto& dir : directories_) {
        const QString base = QDir(dir).filePath(name);
        QFile svg(base + QStringLiteral(".svg"));
        if (svg.open(QIODevice::ReadOnly)) {
            Svg& entry = svgs_[name];
            entry.data = svg.readAll();
            entry.naturalSize = QSizeF(QSvgRenderer(entry.data).defaultSize());
            return true;
        }
        for (const auto& suffix : {QStringLiteral(".png"), QStringLiteral("@2x.png"), QStringLiteral(".jpg")}) {
            QImage image(base + suffix);
            if (!image.isNull()) {
                if (suffix.startsWith(QLatin1Char('@'))) {
                    image.setDevicePixelRatio(2.0);
                }
                images_[name] = image;
                return true;
            }
        }
    }
    missing_.insert(name);
    return false;
}

std::optional<QSizeF> ImageCatalog::naturalSize(const QString& requested) {
    const QString name = target(requested);
    if (!load(name)) {
        return std::nullopt;
    }
    if (auto it = images_.find(name); it != images_.end()) {
        return QSizeF(it->second.size()) / it->second.devicePixelRatio();
    }
    return svgs_[name].naturalSize;
}

QImage ImageCatalog::image(const QString& requested, double scale) {
    const std::optional<QSizeF> natural = naturalSize(requested);
    if (!natural) {
        return {};
    }
    return image(requested, (*natural * scale).toSize().expandedTo(QSize(1, 1)), scale);
}

QImage ImageCatalog::image(const QString& requested, QSize pixels, double ratio) {
    const QString name = target(requested);
    if (!load(name)) {
        return {};
    }
    if (auto it = images_.find(name); it != images_.end()) {
        return it->second;
    }
    const Renderings::Key key{name, pixels.expandedTo(QSize(1, 1)), ratio};
    if (QImage kept = renderings_->kept.find(key); !kept.isNull()) {
        return kept;
    }
    QImage image(key.pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(svgs_[name].data).render(&painter, QRectF(QPointF(0, 0), QSizeF(key.pixels)));
    painter.end();
    image.setDevicePixelRatio(ratio);
    ++renderingsMade_;
    renderings_->kept.insert(key, image);
    return image;
}

namespace {
// A stack node of either kind: eager (StackNode) or lazy (LazyStackNode).
template <typename Node, typename AxisType>
View stackOf(AxisType axis, Alignment alignment, std::optional<double> spacing, Views children) {
    auto n = std::make_shared<Node>();
    n->axis = axis;
    n->alignment = alignment;
    n->spacing = spacing;
    n->children = std::move(children);
    return View(n);
}

View stack(StackNode::Axis axis, Alignment alignment, std::optional<double> spacing, Views children) {
    return stackOf<StackNode>(axis, alignment, spacing, std::move(children));
}
View lazyStack(Axis axis, Alignment alignment, std::optional<double> spacing, Views children) {
    return stackOf<LazyStackNode>(axis, alignment, spacing, std::move(children));
}
}  // namespace

View HStack(Views children) {
    return HStack(VerticalAlignment::center(), std::nullopt, std::move(children));
}
View HStack(std::optional<double> spacing, Views children) {
    return HStack(VerticalAlignment::center(), spacing, std::move(children));
}
View HStack(VerticalAlignment alignment, std::optional<double> spacing, Views children) {
    return stack(StackNode::Axis::H, Alignment{HorizontalAlignment::center(), alignment}, spacing, std::move(children));
}
View VStack(Views children) {
    return VStack(HorizontalAlignment::center(), std::nullopt, std::move(children));
}
View VStack(std::optional<double> spacing, Views children) {
    return VStack(HorizontalAlignment::center(), spacing, std::move(children));
}
View VStack(HorizontalAlignment alignment, std::optional<double> spacing, Views children) {
    return stack(StackNode::Axis::V, Alignment{alignment, VerticalAlignment::center()}, spacing, std::move(children));
}
View ZStack(Views children) {
    return ZStack(Alignment::center(), std::move(children));
}
View ZStack(Alignment alignment, Views children) {
    return stack(StackNode::Axis::Z, alignment, std::nullopt, std::move(children));
}

View LazyVStack(Views children) {
    return LazyVStack(HorizontalAlignment::center(), std::nullopt, std::move(children));
}
View LazyVStack(HorizontalAlignment alignment, std::optional<double> spacing, Views children) {
    return lazyStack(Axis::Vertical, Alignment{alignment, VerticalAlignment::center()}, spacing, std::move(children));
}
View LazyHStack(VerticalAlignment alignment, std::optional<double> spacing, Views children) {
    return lazyStack(Axis::Horizontal, Alignment{HorizontalAlignment::center(), alignment}, spacing, std::move(children));
}

View Spacer(std::optional<double> minLength) {
    auto n = std::make_shared<SpacerNode>();
    n->minLength = minLength;
    return View(n);
}

View Divider() {
    return View(std::make_shared<NodeOf<NodeKind::Divider>>());
}

View Group(Views children) {
    auto n = std::make_shared<GroupNode>();
    n->children = std::move(children);
    return View(n);
}

View If(bool condition, View then, View otherwise) {
    auto n = std::make_shared<ConditionalNode>();
    n->branch = condition;
    n->content = condition ? std::move(then) : std::move(otherwise);
    return View(n);
}

View ForEachView(std::vector<std::pair<ViewId, View>> entries) {
    auto n = std::make_shared<ForEachNode>();
    n->entries = std::move(entries);
    return View(n);
}

View ScrollView(View content, ScrollAxes axes, bool showsIndicators) {
    auto n = std::make_shared<ScrollViewNode>();
    n->content = std::move(content);
    n->axes = axes;
    n->showsIndicators = showsIndicators;
    return View(n);
}

View ScrollViewReader(std::function<View(const ScrollViewProxy&)> content) {
    auto n = std::make_shared<ScrollReaderNode>();
    n->content = std::move(content);
    return View(n);
}

View GeometryReader(std::function<View(const GeometryProxy&)> content) {
    auto n = std::make_shared<GeometryReaderNode>();
    n->content = std::move(content);
    return View(n);
}

TimelineSchedule TimelineSchedule::everyMinute() {
    const double now = Clock::current().now().timeIntervalSince1970();
    return {Date::fromSecondsSince1970(std::floor(now / 60.0) * 60.0), 60};
}

View TimelineView(TimelineSchedule schedule, std::function<View(Date)> content) {
    auto n = std::make_shared<TimelineNode>();
    n->schedule = schedule;
    n->content = std::move(content);
    return View(n);
}

View LazyVGrid(std::vector<GridItem> columns, Views children, std::optional<double> spacing, HorizontalAlignment alignment) {
    auto n = std::make_shared<GridNode>();
    n->columns = std::move(columns);
    n->children = std::move(children);
    n->spacing = spacing;
    n->alignment = alignment;
    return View(n);
}

View CustomLayout(std::shared_ptr<const Layout> layout, Views children) {
    auto n = std::make_shared<CustomLayoutNode>();
    n->layout = std::move(layout);
    n->children = std::move(children);
    return View(n);
}

View Chart(std::vector<ChartMark> marks, ChartOptions options) {
    auto n = std::make_shared<ChartNode>();
    n->marks = std::move(marks);
    n->options = options;
    return View(n);
}

std::pair<double, double> chartYDomain(const std::vector<ChartMark>& marks, const ChartOptions& options) {
    if (options.yDomain) {
        return *options.yDomain;
    }
    if (marks.empty()) {
        return {0, 1};
    }
    double lo = 0, hi = 0;
    for (const auto& m : marks) {
        lo = std::min(lo, m.y);
        hi = std::max(hi, m.y);
    }
    // Round the far end up to a readable step, as automatic axes do.
    auto nice = [](double v) {
        if (v == 0) {
            return 0.0;
        }
        const double sign = v < 0 ? -1 : 1;
        const double a = std::abs(v);
        const double magnitude = std::pow(10.0, std::floor(std::log10(a)));
        for (double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
            if (step * magnitude >= a) {
                return sign * step * magnitude;
            }
        }
        return sign * 10 * magnitude;
    };
    hi = nice(hi);
    lo = nice(lo);
    if (hi == lo) {
        hi = lo + 1;
    }
    return {lo, hi};
}

}  // namespace plumloft::viewkit
