#include "viewkit/qt/status_item.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/foundation/text_logger.h"
#include "viewkit/qt/menu_builder.h"
#include "viewkit/qt/x11_window_hints.h"

namespace plumloft::viewkit::qt {

namespace {
QFont titleFont(const StatusItemStyle& style) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, int(std::lround(style.titleFontSize))));
    f.setWeight(QFont::Bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The words of the uncoloured runs: the badge's dot is drawn as a dot, not as text.
QString titleWords(const std::vector<StatusTitleRun>& title) {
    QString words;
    for (const auto& run : title) {
        if (!run.color) {
            words += run.text;
        }
    }
    return words.trimmed();
}

std::optional<Color> badgeColor(const std::vector<StatusTitleRun>& title) {
    for (const auto& run : title) {
        if (run.color && !run.text.trimmed().isEmpty()) {
            return run.color;
        }
    }
    return std::nullopt;
}

QImage tintedImage(const QImage& image, const QColor& color) {
    // A picture that could not be loaded stays empty: there is nothing to tint, and no painter can open on it.
    if (image.isNull()) {
        return image;
    }
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

void drawImageFitted(QPainter& p, const QImage& image, const QRectF& box) {
    if (image.isNull()) {
        return;
    }
    QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
    size.scale(box.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(box.center());
    p.drawImage(target, image);
}
}  // namespace

QString plainTitle(const std::vector<StatusTitleRun>& title) {
    QString text;
    for (const auto& run : title) {
        text += run.text;
    }
    return text;
}

bool titleFitsInIcon(const std::vector<StatusTitleRun>& title, const StatusItemStyle& style) {
    const QString words = titleWords(title);
    if (words.isEmpty()) {
        return false;
    }
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetricsF(titleFont(style), &device).horizontalAdvance(words) <= style.titleFitWidth;
}

double contrastRatio(const QColor& ink, const QColor& background) {
    const double a = ink.alphaF();
    auto over = [a](double i, double b) { return i * a + b * (1 - a); };
    const QColor drawn =
        QColor::fromRgbF(float(over(ink.redF(), background.redF())), float(over(ink.greenF(), background.greenF())),
                         float(over(ink.blueF(), background.blueF())));
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double l1 = luminance(drawn);
    const double l2 = luminance(background);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

QColor templateTintFor(const QColor& panel, const StatusItemStyle& style) {
    const QColor light = style.templateTint.qcolor();
    const QColor dark = style.templateTintOnLight.qcolor();
    return contrastRatio(dark, panel) > contrastRatio(light, panel) ? dark : light;
}

std::optional<QColor> panelColorBehind(const QImage& shot, const QColor& ink) {
    // The ink blended a little with the panel by a translucent tint or antialiasing still counts as the ink.
    constexpr int kInkDistance = 16;
    const auto isInk = [&ink](QRgb pixel) {
        return std::max({std::abs(qRed(pixel) - ink.red()), std::abs(qGreen(pixel) - ink.green()),
                         std::abs(qBlue(pixel) - ink.blue())}) <= kInkDistance;
    };
    std::map<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y) | 0xFF000000u;
            if (!isInk(pixel)) {
                ++counts[pixel];
            }
        }
    }
    const auto most =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // A few stray pixels (the badge, antialiased edges) are no panel.
    if (most == counts.end() || most->second * 10 < shot.width() * shot.height()) {
        return std::nullopt;
    }
    return QColor::fromRgb(most->first);
}

StatusItemClick statusItemClickFor(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // Qt names the Ctrl key ControlModifier on Linux (MetaModifier is the Super key).
    return button == Qt::RightButton || (button == Qt::LeftButton && (modifiers & Qt::ControlModifier))
               ? StatusItemClick::Secondary
               : StatusItemClick::Primary;
}

QImage composeStatusIcon(const QImage& image, bool isTemplate, const std::vector<StatusTitleRun>& title,
                         const StatusItemStyle& style, double devicePixelRatio, std::optional<QColor> tint) {
    const double s = style.iconSize;
    const int pixels = int(std::lround(s * devicePixelRatio));
    QImage out(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    out.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor ink = tint.value_or(style.templateTint.qcolor());
    const QImage picture = isTemplate ? tintedImage(image, ink) : image;
    const bool withTitle = titleFitsInIcon(title, style);
    drawImageFitted(p, picture, withTitle ? QRectF(s * 0.2, 0, s * 0.6, s * 0.58) : QRectF(0, 0, s, s));
    if (withTitle) {
        p.setFont(titleFont(style));
        p.setPen(ink);
        p.drawText(QRectF(-2, s * 0.56, s + 4, s * 0.44), Qt::AlignHCenter | Qt::AlignVCenter, titleWords(title));
    }
    if (auto badge = badgeColor(title)) {
        const double r = s * 0.16;
        p.setPen(Qt::NoPen);
        p.setBrush(badge->qcolor());
        p.drawEllipse(QPointF(s - r, r), r, r);
    }
    p.end();
    return out;
}

// ---- the window used where there is no tray ----------------------------------------------------------------

class StatusItemFallbackWindow : public QWidget {
public:
    explicit StatusItemFallbackWindow(const StatusItemStyle& style)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                               Qt::NoDropShadowWindowHint),
          style_(style) {
        setObjectName(QStringLiteral("statusItem"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
    }

    std::function<void(StatusItemClick)> clicked;
    bool highlighted = false;

    void setContent(const QImage& image, bool isTemplate, const std::vector<StatusTitleRun>& title) {
        image_ = isTemplate ? tintedImage(image, style_.fallbackText.qcolor()) : image;
        title_ = title;
        const QFontMetricsF metrics(font());
        const double textWidth = metrics.horizontalAdvance(plainTitle(title_));
        const int width = int(std::ceil(style_.fallbackPadding * 2 + style_.iconSize + (textWidth > 0 ? textWidth + 4 : 0)));
        resize(width, style_.fallbackHeight);
        if (!windowsCanBeTranslucent()) {
            QPainterPath outline;
            outline.addRoundedRect(QRectF(rect()), 6, 6);
            setMask(QRegion(outline.toFillPolygon().toPolygon()));
        }
        place();
        update();
    }

    void place() {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) {
            return;
        }
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - 8, area.top() + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath body;
        body.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(body, style_.fallbackBackground.qcolor());
        if (highlighted) {
            p.fillPath(body, style_.highlight.qcolor());
        }
        const double h = height();
        drawImageFitted(p, image_,
                        QRectF(style_.fallbackPadding, (h - style_.iconSize) / 2 + 2, style_.iconSize, style_.iconSize - 4));
        double x = style_.fallbackPadding + style_.iconSize + 4;
        const QFontMetricsF metrics(font());
        for (const auto& run : title_) {
            p.setPen(run.color ? run.color->qcolor() : style_.fallbackText.qcolor());
            p.drawText(QPointF(x, (h + metrics.ascent() - metrics.descent()) / 2), run.text);
            x += metrics.horizontalAdvance(run.text);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!clicked) {
            return;
        }
        if (event->button() == Qt::RightButton || event->button() == Qt::LeftButton) {
            clicked(statusItemClickFor(event->button(), event->modifiers()));
        }
    }

private:
    StatusItemStyle style_;
    QImage image_;
    std::vector<StatusTitleRun> title_;
};

// ---- the item ----------------------------------------------------------------------------------------------

StatusItem::StatusItem(QString toolTip, StatusItemStyle style) : style_(style), toolTipBase_(std::move(toolTip)) {}

StatusItem::~StatusItem() = default;

void StatusItem::retireTray() {
    if (!tray_) {
        return;
    }
    // The icon may be delivering the very click that led here (a menu's loop ran inside it): it is detached and
    // hidden now and deleted once that is over.
    QObject::disconnect(tray_.get(), nullptr, this, nullptr);
    tray_->hide();
    tray_.release()->deleteLater();
}

namespace {

std::function<std::unique_ptr<StatusItemSurface>()>& fallbackSurfaceFactory() {
    static std::function<std::unique_ptr<StatusItemSurface>()> factory;
    return factory;
}

}  // namespace

void StatusItem::setFallbackSurfaceFactory(std::function<std::unique_ptr<StatusItemSurface>()> factory) {
    fallbackSurfaceFactory() = std::move(factory);
}

void StatusItem::retireFallback() {
    if (fallbackSurface_) {
        fallbackSurface_->hide();
        fallbackSurface_.reset();
    }
    if (!fallback_) {
        return;
    }
    // As the tray icon: the window may be inside its own mouse press.
    fallback_->clicked = nullptr;
    fallback_->hide();
    fallback_.release()->deleteLater();
}

QString StatusItem::toolTip() const {
    const QString words = plainTitle(title_).trimmed();
    return words.isEmpty() ? toolTipBase_ : toolTipBase_ + QStringLiteral(" — ") + words;
}

void StatusItem::setImage(const QImage& image, bool isTemplate) {
    image_ = image;
    isTemplate_ = isTemplate;
    refresh();
}

void StatusItem::setTitle(std::vector<StatusTitleRun> title) {
    if (title == title_) {
        return;
    }
    title_ = std::move(title);
    refresh();
}

void StatusItem::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    if (fallback_) {
        fallback_->highlighted = highlighted;
        fallback_->update();
        if (fallbackSurface_) {
            fallbackSurface_->update(*fallback_);
        }
    }
}

void StatusItem::refresh() {
    const double ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    // In the tray the icon lies on the panel; its own window (the fallback) has a dark background of its own.
    const std::optional<QColor> tint = tray_ && panel_ ? std::optional<QColor>(templateTintFor(*panel_, style_)) : std::nullopt;
    icon_ = composeStatusIcon(image_, isTemplate_, title_, style_, ratio, tint);
    if (tray_) {
        tray_->setIcon(QIcon(QPixmap::fromImage(icon_)));
        tray_->setToolTip(toolTip());
    }
    if (fallback_) {
        fallback_->setContent(image_, isTemplate_, title_);
        fallback_->setToolTip(toolTip());
        // Window lists and pagers name the window; the tooltip is what a reader of them should see.
        fallback_->setWindowTitle(toolTip());
        if (fallbackSurface_) {
            fallbackSurface_->update(*fallback_);
            fallbackSurface_->setContent(composeStatusIcon(image_, isTemplate_, {}, style_, ratio), plainTitle(title_));
        }
    }
}

void StatusItem::handleClick(StatusItemClick click) {
    if (clicked_) {
        clicked_(click);
    }
}

void StatusItem::show() {
    if (shown_) {
        return;
    }
    shown_ = true;
    useTray(QSystemTrayIcon::isSystemTrayAvailable());
    trayCheck_ = RunLoop::main().scheduleRepeating(kTrayCheckInterval, [this] {
        const bool available = QSystemTrayIcon::isSystemTrayAvailable();
        if (available != usesSystemTray()) {
            useTray(available);
        }
        // The panel may change colour with the desktop's theme, or the icon may move to another panel.
        samplePanel();
    });
    visibilityChanged.send(true);
}

void StatusItem::hide() {
    if (!shown_) {
        return;
    }
    shown_ = false;
    trayCheck_.cancel();
    firstSample_.cancel();
    retireTray();
    retireFallback();
    visibilityChanged.send(false);
}

void StatusItem::useTray(bool tray) {
    if (tray) {
        retireFallback();
        tray_ = std::make_unique<QSystemTrayIcon>();
        QObject::connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
            case QSystemTrayIcon::Trigger:
                // Ctrl with the primary button asks for the menu, as a secondary click does.
                handleClick(statusItemClickFor(Qt::LeftButton, QGuiApplication::queryKeyboardModifiers()));
                break;
            case QSystemTrayIcon::Context:
                handleClick(StatusItemClick::Secondary);
                break;
            default:
                break;
            }
        });
        refresh();
        tray_->show();
        // The tray places the icon a moment after it is shown.
        firstSample_ = RunLoop::main().scheduleOnce(0.5, [this] { samplePanel(); });
        log(LogCategory::APP, QStringLiteral("Status item in the system tray"));
    } else {
        retireTray();
        fallback_ = std::make_unique<StatusItemFallbackWindow>(style_);
        fallback_->clicked = [this](StatusItemClick click) { handleClick(click); };
        fallback_->highlighted = highlighted_;
        refresh();
        if (fallbackSurfaceFactory()) {
            fallbackSurface_ = fallbackSurfaceFactory()();
        }
        if (fallbackSurface_) {
            fallbackSurface_->show(*fallback_, [this](StatusItemClick click) { handleClick(click); });
            refresh();
            log(LogCategory::APP, QStringLiteral("No system tray: the status item shows at the top right of the screen"));
        } else {
            fallback_->show();
            setOnAllWorkspaces(fallback_->windowHandle(), true);
            log(LogCategory::APP, QStringLiteral("No system tray: the status item shows as a window of its own"));
        }
    }
}

void StatusItem::samplePanel() {
    if (!tray_) {
        return;
    }
    const QRect icon = tray_->geometry();
    QScreen* screen = icon.isValid() ? QGuiApplication::screenAt(icon.center()) : nullptr;
    if (!screen || icon.isEmpty()) {
        return;
    }
    // The icon's transparent parts show the panel; what is drawn in the icon's ink is the icon itself.
    const QRect area = icon.translated(-screen->geometry().topLeft());
    const QImage shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    const QColor ink = panel_ ? templateTintFor(*panel_, style_) : style_.templateTint.qcolor();
    // Nothing but the ink shows: the panel is of the ink's colour, on which the icon cannot be seen.
    const std::optional<QColor> panel =
        panelColorBehind(shot.convertToFormat(QImage::Format_RGB32), ink).value_or(QColor(ink.rgb()));
    if (panel && panel != panel_) {
        panel_ = panel;
        log(LogCategory::APP,
            QStringLiteral("Tray panel colour %1: icon drawn in %2").arg(panel->name(), templateTintFor(*panel, style_).name()));
        refresh();
    }
}

bool StatusItem::isVisible() const {
    return shown_ && (tray_ ? tray_->isVisible() : fallback_ && (fallbackSurface_ || fallback_->isVisible()));
}

QWidget* StatusItem::fallbackWindow() const {
    return fallback_.get();
}

void StatusItem::presentPopup(const std::function<void()>& show, QWidget& popup) {
    if (fallbackSurface_) {
        fallbackSurface_->presentPopup(show, popup);
        return;
    }
    show();
}

QRect StatusItem::anchorRect() const {
    if (tray_) {
        const QRect g = tray_->geometry();
        if (g.isValid() && !g.isEmpty()) {
            return g;
        }
    }
    if (fallbackSurface_) {
        return fallbackSurface_->screenRect();
    }
    if (fallback_ && fallback_->isVisible()) {
        // Asked of the display: a window manager that framed the window may have left Qt's own idea of its
        // position at the frame's corner.
        return QRect(mapToScreen(fallback_.get(), QPoint(0, 0)), fallback_->size());
    }
    return QRect(QCursor::pos(), QSize(1, 1));
}

void StatusItem::popUpMenu(const std::vector<MenuItem>& items) {
    if (fallbackSurface_ && fallbackSurface_->popUpMenu(items)) {
        log(LogCategory::APP, QStringLiteral("Status menu opened by the desktop"));
        return;
    }
    QMenu menu;
    menu.setObjectName(QStringLiteral("statusMenu"));
    std::function<void()> chosen;
    fillMenu(menu, items, [&chosen](const MenuItemPath&, const MenuItem& item) { chosen = item.action; });
    const QRect anchor = anchorRect();
    const QPoint at = anchor.bottomLeft() + QPoint(0, 2);
    // Where the menu opened and whether it closed with a choice: the trail a menu that "did not open" leaves.
    log(LogCategory::APP, QStringLiteral("Status menu opened at %1,%2").arg(at.x()).arg(at.y()));
    menu.exec(at);
    log(LogCategory::APP, chosen ? QStringLiteral("Status menu closed with a choice") : QStringLiteral("Status menu closed"));
    // The action runs once the menu is gone, as a menu-bar menu's does.
    if (chosen) {
        chosen();
    }
}

}  // namespace plumloft::viewkit::qt
