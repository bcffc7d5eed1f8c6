#include "PlumLoft/bug-report/report_bug_steps.h"

#include <QFileInfo>
#include <QUrl>

#include "PlumLoft/bug-report/report_bug_controls.h"
#include "PlumLoft/bug-report/screenshot_list.h"
#include "PlumLoft/bug-report/screenshot_thumbnails.h"
#include "PlumLoft/ui-kit/app_accent.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/custom_text_editor.h"
#include "PlumLoft/ui-kit/settings_section_view.h"
#include "PlumLoft/ui-kit/themed_view.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "platform/foundation/text.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/layout.h"
#include "viewkit/text_layout.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct StepsStyle {
    double contentMaxWidth = 600;
    double optionSpacing = 12;
    double optionPaddingH = 12;
    double optionPaddingV = 10;
    double optionRadius = 5;
    double optionIdleOpacity = 0.08;
    double checkmarkSize = 12;
    double continuePadding = 10;
    double fieldHeight = 48;
    double fieldPadding = 14;
    double fieldRadius = 8;
    double stepSpacing = 12;
    double screenshotsSpacing = 16;
    double screenshotsContinuePadding = 8;
    double gridMin = 110;
    double gridMax = 120;
    double gridSpacing = 12;
    double gridPadding = 16;
    double areaRadius = 8;
    double dash = 5;
    double emptySymbolSize = 40;
    double emptyTextPadding = 20;
    double emptyPadding = 40;
    double formatsOpacity = 0.7;
    double thumbnailSize = 100;
    double thumbnailRadius = 8;
    double placeholderSymbolPadding = 20;
    double removeSymbolSize = 20;
    double removePadding = 6;
    double editorHeight = 200;
    double editorPlaceholderTop = 6;
    double editorPlaceholderLeading = 14;
};

const StepsStyle& stepsStyle() {
    static const StepsStyle s;
    return s;
}

struct TextRun {
    QString text;
    Font font;
    Color color;
};

// Runs of differently styled words set as one paragraph: the words flow and wrap as the lines of one text
// would, and assistive technology reads the paragraph as one text.
View paragraph(const std::vector<TextRun>& runs) {
    Views words;
    QStringList whole;
    double space = 0;
    for (const TextRun& run : runs) {
        space = std::max(space, measureAdvance(measuringFont(run.font, 0), QStringLiteral(" ")));
        for (const QString& word : run.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            words.push_back(Text(word).font(run.font).foregroundColor(run.color).fixedSize());
        }
        whole << run.text;
    }
    return CustomLayout(std::make_shared<FlowLayout>(space, 0), std::move(words))
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .accessibilityElement(AccessibilityChildBehavior::Ignore)
        .accessibilityLabel(whole.join(QLatin1Char(' ')));
}

// One option of a single-choice list; pressing it chooses it, also when it already is chosen.
View optionRow(const AppConfig& theme, const QString& title, bool isChosen, std::function<void()> choose) {
    const auto& s = stepsStyle();
    Views row{Text(title).font(theme.regularMediumFont), Spacer()};
    if (isChosen) {
        row.push_back(View(Image::system(QStringLiteral("checkmark"))).font(Font::system(s.checkmarkSize, Font::Weight::Bold)));
    }
    const View label = HStack(std::move(row))
                           .foregroundColor(*theme.mainThemeDarkForegroundColor)
                           .padding(EdgeInsets{s.optionPaddingV, s.optionPaddingH, s.optionPaddingV, s.optionPaddingH})
                           .frame({.maxWidth = kInfinity})
                           .background(View(RoundedRectangle(s.optionRadius)
                                                .fill(isChosen ? *theme.mainThemeForegroundColor
                                                               : theme.grayColor->opacity(s.optionIdleOpacity))))
                           .contentShape(Rectangle());
    View button = Button(label, std::move(choose)).buttonStyle(buttonstyles::plain());
    if (isChosen) {
        button = button.accessibilityAddTraits(traits::selected);
    }
    return brandedFocusRing(handCursor(button), s.optionRadius, 1);
}

// The timing and area steps: the rows, an optional hint, Continue, and the keyboard controls behind them.
template <typename T, size_t N>
View optionStep(const QString& cardTitle, const std::array<T, N>& cases, Binding<std::optional<T>> choice,
                std::optional<std::pair<T, QString>> hint, std::function<void()> onContinue) {
    return Themed([=](const AppConfig& theme) {
        const auto& s = stepsStyle();
        const std::optional<T> chosen = choice.get();
        Views rows;
        for (const T option : cases) {
            rows.push_back(optionRow(theme, rawValue(option), chosen == option, [choice, option] {
                               choice.set(option);
                           }).id(rawValue(option)));
        }
        if (hint) {
            rows.push_back(
                HStack({Text(hint->second).font(theme.regularMediumFont).foregroundColor(*theme.lightGrayColor), Spacer()})
                    .opacity(chosen == hint->first ? 1 : 0));
        }
        rows.push_back(PrimaryButton(QStringLiteral("Continue"), !chosen.has_value(), true, onContinue)
                           .padding(edges::top, s.continuePadding));
        const View content = VStack(HorizontalAlignment::center(), s.optionSpacing, std::move(rows))
                                 .frame({.maxWidth = s.contentMaxWidth})
                                 .background(OptionListKeyboardControls(std::vector<T>(cases.begin(), cases.end()), choice));
        return ReportBugSectionView(cardTitle, content);
    });
}

// The editor of the description step and its guarded submit.
class DescriptionStep final : public Component {
public:
    DescriptionStep(Binding<QString> description, std::function<void()> onSubmit)
        : description_(std::move(description)), onSubmit_(std::move(onSubmit)) {}

    View body() override {
        const AppConfig& theme = themeOf(environment());
        const auto& s = stepsStyle();
        const QString text = description_.get();
        const bool blank = text::trimmed(text).isEmpty();
        // The placeholder keeps its slot while hidden, so the editor under it keeps its identity and its focus.
        Views editor{If(text.isEmpty(), [&] {
            return Text(QStringLiteral("Describe the issue"))
                .font(theme.regularMediumFont)
                .foregroundColor(*theme.lightGrayColor)
                .padding(EdgeInsets{s.editorPlaceholderTop, s.editorPlaceholderLeading, 0, 0})
                .allowsHitTesting(false);
        })};
        editor.push_back(CustomTextEditor({.text = description_,
                                           .font = Font::system(12),
                                           .textColor = *theme.mainThemeDarkForegroundColor,
                                           .backgroundColor = Color::clear(),
                                           .onReturnKey = [this] { submit(); }})
                             .accessibilityIdentifier(QStringLiteral("reportBug.description")));
        const View box = ZStack(Alignment::topLeading(), std::move(editor))
                             .frame({.height = s.editorHeight})
                             .background(View(RoundedRectangle(s.fieldRadius).fill(*theme.mainThemeBackgroundColor)))
                             .overlay(View(RoundedRectangle(s.fieldRadius).stroke(*theme.darkGrayColor, 1)));
        const QString notice = QStringLiteral(
            "Diagnostic logs are shared with our support team when you submit this bug report and may contain recently "
            "visited website URLs, application usage information, and other technical diagnostics needed to investigate "
            "and resolve the issue. These logs are stored locally on your device and will only be shared with our support "
            "team if you choose to submit this bug report.");
        const View privacy =
            paragraph({{QStringLiteral("Privacy Notice:"), theme.smallBoldFont, *theme.mainThemeDarkForegroundColor},
                       {notice, theme.regularMediumFont, *theme.lightGrayColor}});
        const View content =
            VStack(HorizontalAlignment::leading(), s.stepSpacing,
                   {Text(QStringLiteral("Describe the issue, what you expected, what happened instead, and how to reproduce it."))
                        .font(theme.regularMediumFont)
                        .foregroundColor(*theme.lightGrayColor),
                    box,
                    HStack({Spacer(),
                            PrimaryButton(*isSubmitting_ ? QStringLiteral("Submitting...") : QStringLiteral("Submit Report"),
                                          blank || *isSubmitting_, true, [this] { submit(); }),
                            Spacer()}),
                    privacy});
        return ReportBugSectionView(QStringLiteral("What happened?"), content);
    }

private:
    void submit() {
        if (text::trimmed(description_.get()).isEmpty() || *isSubmitting_) {
            return;
        }
        isSubmitting_ = true;
        if (onSubmit_) {
            onSubmit_();
        }
    }

    Binding<QString> description_;
    std::function<void()> onSubmit_;
    State<bool> isSubmitting_{this, false};
};

// One attached file, 100 points square, with its remove button while the pointer is over it.
View ScreenshotThumbnailView(const AppConfig& theme, const QString& screenshot, bool isHovered, std::function<void()> onRemove) {
    const auto& s = stepsStyle();
    // Twice the points, for a sharp picture on a dense display.
    const QImage image = ScreenshotThumbnails::shared().thumbnail(screenshot, static_cast<int>(2 * s.thumbnailSize));
    View picture = image.isNull() ? View(Image::system(QStringLiteral("photo")).resizable())
                                        .scaledToFit()
                                        .padding(s.placeholderSymbolPadding)
                                        .foregroundColor(*theme.grayColor)
                                  : View(Image(image).resizable()).scaledToFill();
    Views layers{picture.frame(s.thumbnailSize, s.thumbnailSize)
                     .clipped()
                     .clipShape(RoundedRectangle(s.thumbnailRadius))
                     .overlay(View(RoundedRectangle(s.thumbnailRadius).stroke(*theme.grayColor, 1)).allowsHitTesting(false))};
    if (isHovered) {
        const View mark = ZStack({View(Circle().fill(Color::red())).frame(s.removeSymbolSize, s.removeSymbolSize),
                                  View(Image::system(QStringLiteral("xmark")))
                                      .font(Font::system(s.removeSymbolSize * 0.5, Font::Weight::Bold))
                                      .foregroundColor(Color::white())});
        layers.push_back(handCursor(Button(mark, std::move(onRemove)).buttonStyle(buttonstyles::plain()))
                             .padding(s.removePadding)
                             .shadow(Color::black().opacity(0.33), 2)
                             .accessibilityLabel(QStringLiteral("Remove")));
    }
    return ZStack(Alignment::topTrailing(), std::move(layers))
        .frame(s.thumbnailSize, s.thumbnailSize)
        .background(View(RoundedRectangle(s.thumbnailRadius).fill(*theme.mainThemeBackgroundColor))
                        .shadow(Color::black().opacity(0.1), 2, 0, 1));
}

class ScreenshotsStep final : public Component {
public:
    ScreenshotsStep(Binding<std::vector<QString>> screenshots, std::function<void()> onContinue)
        : screenshots_(std::move(screenshots)), onContinue_(std::move(onContinue)) {}

    View body() override {
        const AppConfig& theme = themeOf(environment());
        const auto& s = stepsStyle();
        const std::vector<QString> files = screenshots_.get();
        const View content = VStack(
            HorizontalAlignment::center(), s.screenshotsSpacing,
            {SecondaryButton(QStringLiteral("Add Screenshots"), QStringLiteral("plus"), false, [this] { showImporter_ = true; }),
             VStack(HorizontalAlignment::center(), std::nullopt, {files.empty() ? emptyState(theme) : grid(theme, files)}),
             PrimaryButton(QStringLiteral("Continue"), false, true, onContinue_)
                 .padding(edges::top, s.screenshotsContinuePadding)});
        return ReportBugSectionView(QStringLiteral("Add screenshots (optional)"), content)
            .fileImporter(
                showImporter_.binding(),
                FileImporterRequest{
                    .allowedTypes = {QStringLiteral("public.image")}, .allowsMultipleSelection = true, .title = QString()},
                [screenshots = screenshots_](std::optional<std::vector<QUrl>> urls) {
                    if (urls) {
                        add(screenshots, *urls);
                    }
                });
    }

private:
    static void add(const Binding<std::vector<QString>>& screenshots, const std::vector<QUrl>& urls) {
        std::vector<QString> list = screenshots.get();
        bool changed = false;
        for (const QUrl& url : urls) {
            // Only local files can be attached; anything else dropped is ignored.
            if (url.isLocalFile()) {
                changed = addScreenshot(list, url.toLocalFile()) || changed;
            }
        }
        if (changed) {
            screenshots.set(std::move(list));
        }
    }

    View dropTarget(View area) {
        return area.onDrop({QStringLiteral("public.file-url")}, isDragging_.binding(),
                           [screenshots = screenshots_](const std::vector<QUrl>& urls, QPointF) {
                               add(screenshots, urls);
                               return true;
                           });
    }

    View grid(const AppConfig& theme, const std::vector<QString>& files) {
        const auto& s = stepsStyle();
        Views thumbnails;
        const std::optional<QString> hovered = *hoveredScreenshot_;
        for (const QString& file : files) {
            thumbnails.push_back(ScreenshotThumbnailView(theme, file, hovered == file,
                                                         [screenshots = screenshots_, file] {
                                                             std::vector<QString> list = screenshots.get();
                                                             removeScreenshot(list, file);
                                                             screenshots.set(std::move(list));
                                                         })
                                     .onHover([hovered = hoveredScreenshot_.binding(), file](bool inside) {
                                         if (inside) {
                                             hovered.set(file);
                                         } else if (hovered.get() == file) {
                                             hovered.set(std::nullopt);
                                         }
                                     })
                                     .accessibilityLabel(QFileInfo(file).fileName())
                                     .id(file));
        }
        const View area =
            LazyVGrid({GridItem::adaptive(s.gridMin, s.gridMax).withSpacing(s.gridSpacing)}, std::move(thumbnails), s.gridSpacing)
                .padding(s.gridPadding)
                .frame({.maxWidth = kInfinity})
                .background(View(RoundedRectangle(s.areaRadius).fill(*theme.mainThemeBackgroundColor)))
                // The outlines lie over the thumbnails but leave the pointer to them.
                .overlay(View(RoundedRectangle(s.areaRadius).stroke(*theme.darkGrayColor, 1)).allowsHitTesting(false))
                .overlay(View(RoundedRectangle(s.areaRadius)
                                  .stroke(*isDragging_ ? *theme.mainThemeForegroundColor : Color::clear(),
                                          StrokeStyle{.lineWidth = 2, .dash = {s.dash, s.dash}}))
                             .animation(Animation::easeInOut(0.2), *isDragging_)
                             .allowsHitTesting(false));
        return dropTarget(area);
    }

    View emptyState(const AppConfig& theme) {
        const auto& s = stepsStyle();
        const StrokeStyle border =
            *isDragging_ ? StrokeStyle{.lineWidth = 2} : StrokeStyle{.lineWidth = 1, .dash = {s.dash, s.dash}};
        const View area =
            VStack(HorizontalAlignment::center(), s.stepSpacing,
                   {View(Image::system(QStringLiteral("photo.stack")))
                        .font(Font::system(s.emptySymbolSize))
                        .foregroundColor(*theme.grayColor),
                    Text(QStringLiteral("No Screenshots Added"))
                        .font(theme.mediumBoldFont)
                        .foregroundColor(*theme.mainThemeDarkForegroundColor),
                    Text(QStringLiteral("Drag and drop screenshots here or use the \"Add Screenshots\" button above."))
                        .font(theme.regularMediumFont)
                        .foregroundColor(*theme.grayColor)
                        .multilineTextAlignment(TextAlignment::Center)
                        .padding(edges::horizontal, s.emptyTextPadding),
                    Text(QStringLiteral("Supported formats: PNG, JPG, JPEG, HEIC"))
                        .font(Font::caption())
                        .foregroundColor(theme.grayColor->opacity(s.formatsOpacity))})
                .padding(s.emptyPadding)
                .frame({.maxWidth = kInfinity})
                .background(View(RoundedRectangle(s.areaRadius).fill(*theme.mainThemeBackgroundColor)))
                .overlay(View(RoundedRectangle(s.areaRadius)
                                  .stroke(*isDragging_ ? *theme.mainThemeForegroundColor : *theme.darkGrayColor, border)))
                .accessibilityIdentifier(QStringLiteral("reportBug.dropArea"));
        return dropTarget(area);
    }

    Binding<std::vector<QString>> screenshots_;
    std::function<void()> onContinue_;
    State<std::optional<QString>> hoveredScreenshot_{this};
    State<bool> showImporter_{this, false};
    State<bool> isDragging_{this, false};
};

}  // namespace

View WhenDidThisHappenView(Binding<std::optional<BugTiming>> selectedTiming, std::function<void()> onContinue) {
    return optionStep(QStringLiteral("When did this happen?"), kAllBugTimings, std::move(selectedTiming),
                      std::make_optional(std::pair{BugTiming::reproducible,
                                                   QStringLiteral("Reproduce the issue and capture screenshots, if possible. "
                                                                  "Then come back here to continue.")}),
                      std::move(onContinue));
}

View ReportBugAreaView(Binding<std::optional<BugArea>> selectedArea, std::function<void()> onContinue) {
    return optionStep(QStringLiteral("What area is affected?"), kAllBugAreas, std::move(selectedArea),
                      std::optional<std::pair<BugArea, QString>>(), std::move(onContinue));
}

View ReportBugEmailView(Binding<QString> email, std::function<void()> onContinue) {
    return Themed([email, onContinue](const AppConfig& theme) {
        const auto& s = stepsStyle();
        const QString typed = email.get();
        const bool valid = isValidEmail(typed);
        // The placeholder lies behind the field and the box behind both, so the field alone fills the box: its
        // identity and focus survive the placeholder going, and its focus ring follows the box's outline.
        const View placeholder = If(typed.isEmpty(), [&] {
            return Text(QStringLiteral("Enter email address"))
                .font(theme.regularMediumFont)
                .foregroundColor(*theme.lightGrayColor)
                .padding(edges::horizontal, s.fieldPadding)
                .allowsHitTesting(false);
        });
        const View field = withAppAccent(TextField(QString(), email)
                                             .textFieldStyle(TextFieldStyle::Plain)
                                             .font(theme.regularMediumFont)
                                             .foregroundColor(*theme.mainThemeDarkForegroundColor)
                                             .padding(edges::horizontal, s.fieldPadding)
                                             .onSubmit([email, onContinue] {
                                                 if (isValidEmail(email.get())) {
                                                     onContinue();
                                                 }
                                             })
                                             .accessibilityIdentifier(QStringLiteral("reportBug.email")));
        const View content =
            VStack(HorizontalAlignment::leading(), s.stepSpacing,
                   {Text(QStringLiteral("So we can follow up with you. Your email is not shared with anyone outside of "
                                        "PlumLoft and is not used for any other purpose."))
                        .font(theme.regularMediumFont)
                        .foregroundColor(*theme.lightGrayColor),
                    field.frame({.height = s.fieldHeight, .maxWidth = kInfinity, .alignment = Alignment::leading()})
                        .background(placeholder.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}))
                        .background(View(RoundedRectangle(s.fieldRadius).fill(*theme.mainThemeBackgroundColor)))
                        .overlay(View(RoundedRectangle(s.fieldRadius).stroke(*theme.darkGrayColor, 1))),
                    HStack({Spacer(), PrimaryButton(QStringLiteral("Continue"), !valid, false, onContinue), Spacer()})});
        return ReportBugSectionView(QStringLiteral("Your email"), content);
    });
}

View ReportBugScreenshotsView(Binding<std::vector<QString>> screenshots, std::function<void()> onContinue) {
    return Make<ScreenshotsStep>(std::move(screenshots), std::move(onContinue));
}

View ReportBugDescriptionView(Binding<QString> description, std::function<void()> onSubmit) {
    return Make<DescriptionStep>(std::move(description), std::move(onSubmit));
}

}  // namespace plumloft
