#include "PlumLoft/startup/application_picker_windows.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

#include "PlumLoft/legacy-settings/application_picker.h"
#include "PlumLoft/legacy-settings/application_picker_view.h"
#include "PlumLoft/startup/qt_app_windows.h"
#include "PlumLoft/startup/window_manager.h"
#include "PlumLoft/ui-kit/app_accent.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/run_loop.h"
#include "viewkit/qt/host_window.h"

namespace plumloft {

namespace {

struct PickerWindowStyle {
    QSizeF size{520, 560};
    QSizeF minimum{420, 360};
};

class PickerWindow;

std::vector<std::unique_ptr<PickerWindow>>& openPickers() {
    static std::vector<std::unique_ptr<PickerWindow>> open;
    return open;
}

// Drops a picker's window in a later turn: it may be closing from inside its own event handling.
void forget(PickerWindow* picker) {
    RunLoop::main().post([picker] {
        auto& open = openPickers();
        std::erase_if(open, [picker](const std::unique_ptr<PickerWindow>& p) { return p.get() == picker; });
    });
}

// The topmost sheet shown over `window`, or `window` itself. A picker transient for a window that has a sheet open
// could be stacked under that sheet by the window manager; over the sheet it is seen.
QWidget* topmostSheetOver(QWidget* window) {
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (QObject* child : window->children()) {
            auto* sheet = qobject_cast<QWidget*>(child);
            if (sheet && sheet->isWindow() && sheet->isVisible() && sheet->windowType() == Qt::Dialog &&
                sheet->windowModality() != Qt::NonModal) {
                window = sheet;
                deeper = true;
                break;
            }
        }
    }
    return window;
}

// The window over which a picker is modal: the key window, else the registered main window when it is shown; of
// either, the sheet on top.
QWidget* pickerParent() {
    if (QWidget* active = QApplication::activeWindow()) {
        return topmostSheetOver(active);
    }
    const auto main = WindowManager::shared().window(QString::fromLatin1(WindowManager::kSettings));
    auto* host = dynamic_cast<HostAppWindow*>(main.get());
    if (host && host->isVisible()) {
        return topmostSheetOver(host->host().widget());
    }
    return nullptr;
}

class PickerWindow final : private viewkit::qt::HostWindowDelegate {
public:
    explicit PickerWindow(std::shared_ptr<ApplicationPickerModel> model) : model_(std::move(model)) {
        static const PickerWindowStyle s;
        viewkit::qt::WindowOptions options;
        options.identifier = QStringLiteral("applicationPicker");
        options.title = ApplicationPickerModel::prompt();
        options.style.miniaturizable = false;
        options.contentSize = s.size;
        options.minSize = s.minimum;
        options.background = DSColor::bgPrimary();
        viewkit::EnvironmentValues environment;
        environment.colorScheme = viewkit::ColorScheme::Dark;
        window_ = std::make_unique<viewkit::qt::HostWindow>(
            [model = model_, this] {
                return viewkit::Make<ApplicationPickerView>(model, [this] { close(); })
                    .preferredColorScheme(viewkit::ColorScheme::Dark);
            },
            options, withAppAccent(std::move(environment)));
        window_->setDelegate(this);
    }
    ~PickerWindow() override {
        window_->setDelegate(nullptr);
        window_->close();
        // A picker closed without an answer (at quit) answers nothing.
        model_->cancel();
    }
    PickerWindow(const PickerWindow&) = delete;
    PickerWindow& operator=(const PickerWindow&) = delete;

    void show() {
        QWidget* widget = window_->widget();
        if (QWidget* parent = pickerParent()) {
            widget->winId();
            parent->winId();
            widget->windowHandle()->setTransientParent(parent->windowHandle());
            widget->setWindowModality(Qt::WindowModal);
            widget->move(widget->pos() + parent->geometry().center() - widget->geometry().center());
        } else {
            window_->center();
        }
        window_->makeKeyAndOrderFront();
    }

private:
    void close() {
        if (closing_) {
            return;
        }
        closing_ = true;
        window_->close();
        forget(this);
    }
    void windowWillClose(viewkit::qt::HostWindow&) override {
        // The window manager's close button: the picker answers nothing.
        model_->cancel();
        if (!closing_) {
            closing_ = true;
            forget(this);
        }
    }

    std::shared_ptr<ApplicationPickerModel> model_;
    std::unique_ptr<viewkit::qt::HostWindow> window_;
    bool closing_ = false;
};

}  // namespace

void installApplicationPickerWindows(Workspace& workspace) {
    setApplicationPickerPresenter(&workspace, [](std::shared_ptr<ApplicationPickerModel> model) {
        auto picker = std::make_unique<PickerWindow>(std::move(model));
        PickerWindow* shown = picker.get();
        openPickers().push_back(std::move(picker));
        shown->show();
    });
}

void removeApplicationPickerWindows() {
    setApplicationPickerPresenter(nullptr, nullptr);
    openPickers().clear();
}

}  // namespace plumloft
