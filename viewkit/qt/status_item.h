#pragma once

// The application's permanent handle on the desktop: an icon in the system tray (QSystemTrayIcon) with a
// title beside it, a primary click, a secondary click (right button, or the primary one with Ctrl held)
// and a menu popped up at it. Tray icons cannot show text, so the title is drawn into the icon when it is
// short enough to read there (a countdown such as "45s" or "2m") and is always the icon's tooltip. Where no
// tray exists (a bare window manager, a session without a panel) the item shows as a small window of its own
// at the top right of the screen, which shows the whole title and takes the same clicks; should a tray appear
// or go later, the item moves.

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/signal.h"
#include "viewkit/presentation.h"
#include "viewkit/style.h"

class QSystemTrayIcon;

namespace plumloft::viewkit::qt {

enum class StatusItemClick : uint8_t { Primary, Secondary };

// A run of the title: text and, when given, its own colour (the update badge's orange dot).
struct StatusTitleRun {
    QString text;
    std::optional<Color> color;
    bool operator==(const StatusTitleRun&) const = default;
};

QString plainTitle(const std::vector<StatusTitleRun>& title);

// Where a desktop lets no window place itself (Wayland), the fallback item is shown by the desktop's own means
// instead of as a window: the surface shows the item's picture, at the top right of the output the user is on,
// and hands its clicks back.
class StatusItemSurface {
public:
    virtual ~StatusItemSurface() = default;
    // Shows `item`'s picture (rendered from the widget, which is never shown itself) and calls `clicked`.
    virtual void show(QWidget& item, std::function<void(StatusItemClick)> clicked) = 0;
    // The item's picture or size changed.
    virtual void update(QWidget& item) = 0;
    virtual void hide() = 0;
    // Where the item lies on screen, for the popover's anchor.
    virtual QRect screenRect() const = 0;
    // The item's icon (the title not drawn in) and its title, for a surface that shows them by its own means
    // (a desktop's top bar) rather than as the item's picture.
    virtual void setContent(const QImage& icon, const QString& title) {
        (void)icon;
        (void)title;
    }
    // Shows the menu by the surface's own means and returns at once, the chosen entry's action run later; false
    // leaves the menu to the item.
    virtual bool popUpMenu(const std::vector<MenuItem>& items) {
        (void)items;
        return false;
    }
    // Shows a popup anchored to the item (its popover): `show` shows `popup` where its geometry says. A surface on a
    // desktop that places windows itself, where a client cannot, has the desktop move it there.
    virtual void presentPopup(const std::function<void()>& show, QWidget& popup) {
        (void)popup;
        show();
    }
};

// Design values of the item's pictures.
struct StatusItemStyle {
    int iconSize = 22;
    double titleFontSize = 8.5;
    double titleFitWidth = 22;  // the title is drawn into the icon when it is at most this wide
    // Template pictures and the title are drawn in whichever ink reads on the panel behind the icon.
    Color templateTint = Color::white(0.94);
    Color templateTintOnLight = Color::hex(0x1D1D1D, 0.94);
    int fallbackHeight = 26;
    int fallbackPadding = 6;
    Color fallbackBackground = Color::hex(0x1D1D1D, 0.92);
    Color fallbackText = Color::white(0.94);
    Color highlight = Color::white(1.0, 0.18);
};

// The tray picture: the image (tinted with `tint` when a template) with the title beneath it when the title fits,
// and a dot in the colour of a coloured run (the badge) at the top right.
QImage composeStatusIcon(const QImage& image, bool isTemplate, const std::vector<StatusTitleRun>& title,
                         const StatusItemStyle& style, double devicePixelRatio = 1.0, std::optional<QColor> tint = std::nullopt);

// The contrast ratio of two colours (1 to 21), as accessibility guidelines measure it; translucent `ink` is
// taken as drawn over `background`.
double contrastRatio(const QColor& ink, const QColor& background);
// The ink of template pictures on a panel of colour `panel`: the style's light or dark tint, whichever stands out
// more (at least 3:1 on any panel but a middle grey).
QColor templateTintFor(const QColor& panel, const StatusItemStyle& style);
// The panel's colour in a screenshot of the icon's place, drawn in `ink`: the most common colour of the pixels not
// in the ink, which is what shows through the icon's transparent parts; none when too little else shows (a panel
// of the ink's own colour).
std::optional<QColor> panelColorBehind(const QImage& shot, const QColor& ink);

// What a click on the item asks for: the secondary button, or the primary one with Ctrl, is a secondary click.
StatusItemClick statusItemClickFor(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
// Whether `title` is drawn into the icon (otherwise it is only in the tooltip).
bool titleFitsInIcon(const std::vector<StatusTitleRun>& title, const StatusItemStyle& style);

class StatusItemFallbackWindow;

class StatusItem : public QObject {
    Q_OBJECT
public:
    explicit StatusItem(QString toolTip, StatusItemStyle style = {});
    ~StatusItem() override;

    void setImage(const QImage& image, bool isTemplate);
    void setTitle(std::vector<StatusTitleRun> title);
    const std::vector<StatusTitleRun>& title() const { return title_; }
    QString toolTip() const;
    void setClickHandler(std::function<void(StatusItemClick)> handler) { clicked_ = std::move(handler); }
    // The pressed look while the item's popover is open.
    void setHighlighted(bool highlighted);

    // Shows the menu at the item and returns once it closed; a chosen item's action runs after that.
    void popUpMenu(const std::vector<MenuItem>& items);
    // Where the item is on screen, for anchoring its popover; the pointer's spot when unknown.
    QRect anchorRect() const;
    // Shows a popup anchored to the item: through the surface that shows the item, where it has one.
    void presentPopup(const std::function<void()>& show, QWidget& popup);

    bool isVisible() const;
    bool usesSystemTray() const { return tray_ != nullptr; }
    // The picture the tray shows now (tests look at it).
    QImage currentIcon() const { return icon_; }
    QWidget* fallbackWindow() const;

    // The item appeared or went (a tray came or left and the item moved counts as staying visible).
    Signal<bool> visibilityChanged;

    // Makes the surface that shows the fallback item where windows cannot place themselves; unset shows it as a
    // window of its own.
    static void setFallbackSurfaceFactory(std::function<std::unique_ptr<StatusItemSurface>()> factory);

    // Takes the tray when one is there, else the fallback window; checked again every few seconds.
    void show();
    void hide();
    static constexpr double kTrayCheckInterval = 3.0;

private:
    void placeIcon();
    void useTray(bool tray);
    void retireTray();
    void retireFallback();
    void refresh();
    void handleClick(StatusItemClick click);
    // Looks at the panel behind the tray icon and re-tints the icon when its colour changed.
    void samplePanel();

    StatusItemStyle style_;
    QString toolTipBase_;
    QImage image_;
    bool isTemplate_ = true;
    std::vector<StatusTitleRun> title_;
    QImage icon_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<StatusItemFallbackWindow> fallback_;
    std::unique_ptr<StatusItemSurface> fallbackSurface_;
    std::function<void(StatusItemClick)> clicked_;
    TimerHandle trayCheck_;
    TimerHandle firstSample_;
    std::optional<QColor> panel_;
    bool shown_ = false;
    bool highlighted_ = false;
};

}  // namespace plumloft::viewkit::qt
