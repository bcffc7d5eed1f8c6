#include "PlumLoft/legacy-settings/application_picker_view.h"

#include <QIcon>
#include <QImage>
#include <map>

#include "PlumLoft/legacy-settings/application_picker.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ApplicationPickerStyle {
    double padding = 16;
    double spacing = 12;
    double iconSize = 28;
    double rowSpacing = 10;
    double rowPadding = 6;
    double rowRadius = 6;
    double listRadius = 8;
};

const ApplicationPickerStyle& applicationPickerStyle() {
    static const ApplicationPickerStyle s;
    return s;
}

}  // namespace

// Each entry's icon, read once per picker: the theme lookup reads the desktop file.
struct ApplicationPickerView::Icons {
    std::map<QString, QImage> byLocation;

    const QImage& of(const ApplicationPickerModel& model, const InstalledApplication& application, int pixels) {
        auto found = byLocation.find(application.location);
        if (found == byLocation.end()) {
            QImage image;
            if (const std::optional<QIcon> icon = model.workspace().iconForFile(application.location); icon && !icon->isNull()) {
                image = icon->pixmap(pixels, pixels).toImage();
            }
            found = byLocation.emplace(application.location, std::move(image)).first;
        }
        return found->second;
    }
};

ApplicationPickerView::ApplicationPickerView(std::shared_ptr<ApplicationPickerModel> model, std::function<void()> onFinished)
    : model_(std::move(model)), onFinished_(std::move(onFinished)) {}

void ApplicationPickerView::finish() {
    if (onFinished_) {
        onFinished_();
    }
}

View ApplicationPickerView::body() {
    const ApplicationPickerStyle& s = applicationPickerStyle();
    if (!*icons_) {
        *icons_ = std::make_shared<Icons>();
    }
    ApplicationPickerModel& model = *model_;
    model.query = *query_;
    const std::vector<InstalledApplication> matches = model.matches();
    std::optional<InstalledApplication> chosen;
    const auto keyOf = [](const InstalledApplication& application) {
        return application.location.isEmpty() ? application.bundleIdentifier : application.location;
    };
    for (const InstalledApplication& application : matches) {
        if (selected_->has_value() && keyOf(application) == **selected_) {
            chosen = application;
        }
    }
    if (!chosen && !matches.empty()) {
        chosen = matches.front();
    }

    Views rows;
    for (const InstalledApplication& application : matches) {
        const bool isChosen = chosen && keyOf(*chosen) == keyOf(application);
        const QImage& image = (*icons_)->of(model, application, int(s.iconSize * 2));
        const View icon = image.isNull() ? DSIconView(DSIcon::laptop, s.iconSize).foregroundStyle(Color::secondary())
                                         : View(Image(image).resizable()).scaledToFit();
        const QString name = application.localizedName.isEmpty() ? application.bundleIdentifier : application.localizedName;
        const QString location = application.location.isEmpty() ? application.bundleIdentifier : application.location;
        const QString detail = model.isListedByItsWindow(application)
                                   ? application.bundleIdentifier + QStringLiteral(" \u00B7 window open now")
                                   : application.bundleIdentifier;
        rows.push_back(Button(HStack(VerticalAlignment::center(), s.rowSpacing,
                                     {icon.frame(s.iconSize, s.iconSize),
                                      VStack(HorizontalAlignment::leading(), 2,
                                             {Text(name).font(Font::body()).lineLimit(1),
                                              Text(detail)
                                                  .font(Font::callout())
                                                  .foregroundColor(isChosen ? Color::white() : Color::secondary())
                                                  .lineLimit(1)}),
                                      Spacer()})
                                  .foregroundColor(isChosen ? Color::white() : Color::primary())
                                  .padding(s.rowPadding)
                                  .background(RoundedRectangle(s.rowRadius).fill(isChosen ? Color::accent() : Color::clear()))
                                  .contentShape(Rectangle()),
                              [this, location] { selected_ = location; })
                           .buttonStyle(buttonstyles::plain())
                           .accessibilityLabel(name)
                           .accessibilityAddTraits(isChosen ? traits::selected : AccessibilityTraits{})
                           .id(location));
    }
    View list =
        matches.empty()
            ? View(VStack({Spacer(), Text(QStringLiteral("No applications match")).foregroundColor(Color::secondary()), Spacer()})
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity}))
            : ScrollView(LazyVStack(HorizontalAlignment::leading(), 0, std::move(rows)).padding(4));

    const auto choose = [this, chosen] {
        if (!chosen) {
            return;
        }
        model_->choose(*chosen);
        finish();
    };
    const auto cancel = [this] {
        model_->cancel();
        finish();
    };
    FileImporterRequest request;
    request.allowedTypes = {QStringLiteral("Applications (*.desktop)"), QStringLiteral("Programs (*)")};
    request.title = QStringLiteral("Choose an application: its desktop entry (.desktop) or its program");
    Views content{TextField(QStringLiteral("Search"), query_.binding())
                      .focused(searchFocused_)
                      // Typing a name starts at once, with no click into the field.
                      .onAppear([this] { searchFocused_ = true; })
                      .accessibilityIdentifier(QStringLiteral("picker.search")),
                  list.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                      .background(RoundedRectangle(s.listRadius).fill(Color::controlBackground()))
                      .clipShape(RoundedRectangle(s.listRadius))};
    if (fileProblem_->has_value()) {
        content.push_back(Text(**fileProblem_).font(Font::callout()).foregroundColor(Color::secondary()).fixedSize(false, true));
    }
    content.push_back(HStack(VerticalAlignment::center(), 8,
                             {Button(QStringLiteral("Choose File…"), [this] { choosingFile_ = true; }), Spacer(),
                              Button(QStringLiteral("Cancel"), cancel).keyboardShortcut(KeyboardShortcut::cancelAction()),
                              Button(ApplicationPickerModel::prompt(), choose)
                                  .keyboardShortcut(KeyboardShortcut::defaultAction())
                                  .disabled(!chosen)}));
    return VStack(HorizontalAlignment::leading(), s.spacing, std::move(content))
        .padding(s.padding)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .fileImporter(choosingFile_.binding(), request, [this](std::optional<std::vector<QUrl>> urls) {
            if (!urls || urls->empty()) {
                return;  // back to the list
            }
            if (std::optional<QString> problem = model_->chooseFile(urls->front().toLocalFile())) {
                fileProblem_ = std::move(problem);
                return;  // the list stays for another choice
            }
            finish();
        });
}

}  // namespace plumloft
