#include "PlumLoft/bug-report/report_bug_view.h"

#include "PlumLoft/bug-report/report_bug_controls.h"
#include "PlumLoft/bug-report/report_bug_steps.h"
#include "PlumLoft/bug-report/report_bug_view_model.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "platform/foundation/run_loop.h"
#include "platform/pasteboard/pasteboard.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct FlowStyle {
    double pageSpacing = 24;
    double editingSpacing = 20;
    double backRowMaxWidth = 600;
    double backSize = 32;
    double backRadius = 8;
    double backSymbolSize = 14;
    double backFillOpacity = 0.12;
    double statusSymbolSize = 60;
    double progressWidth = 250;
    double trackOpacity = 0.3;
    double reportIdSize = 36;
    double reportIdRadius = 12;
    double reportIdFillOpacity = 0.1;
    double textPadding = 40;
    double bottomPadding = 30;
    double scrollFocusRadius = 12;
    double scrollFocusIntensity = 0.3;
    TimeInterval copiedFor = 2.0;
};

const FlowStyle& flowStyle() {
    static const FlowStyle s;
    return s;
}

template <typename T>
Binding<T> bind(const std::shared_ptr<ReportBugViewModel>& model, Published<T> ReportBugViewModel::*property) {
    return Binding<T>([model, property] { return *((*model).*property); },
                      [model, property](T value) { ((*model).*property).set(std::move(value)); });
}

class ReportBugFlow final : public Component {
public:
    ReportBugFlow(std::shared_ptr<ReportBugViewModel> model, std::function<void()> submit)
        : model_(this, std::move(model)), submit_(std::move(submit)) {}

    View body() override {
        const AppConfig& theme = themeOf(environment());
        const BugReportState state = *model_->reportState;
        View page;
        if (const auto* uploading = std::get_if<MacBugReportState::Uploading>(&state)) {
            page = statusPage(theme, uploadingPage(theme, uploading->progress));
        } else if (const auto* submitted = std::get_if<MacBugReportState::Submitted>(&state)) {
            page = statusPage(theme, submittedPage(theme, *submitted));
        } else if (const auto* error = std::get_if<MacBugReportState::Error>(&state)) {
            page = statusPage(theme, failedPage(theme, error->message));
        } else {
            page = editingPage(theme);
        }
        return ZStack({View(*theme.mainThemeBackgroundColor).ignoresSafeArea(), page});
    }

private:
    View statusPage(const AppConfig& theme, Views items) {
        return VStack(HorizontalAlignment::center(), flowStyle().pageSpacing, std::move(items))
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
            .background(View(*theme.mainThemeBackgroundColor).ignoresSafeArea());
    }

    View backButton(const AppConfig& theme) {
        const auto& s = flowStyle();
        const View label = View(Image::system(QStringLiteral("chevron.left")))
                               .font(Font::system(s.backSymbolSize, Font::Weight::Semibold))
                               .foregroundColor(*theme.mainThemeForegroundColor)
                               .frame(s.backSize, s.backSize)
                               .background(View(RoundedRectangle(s.backRadius).fill(theme.grayColor->opacity(s.backFillOpacity))))
                               .contentShape(Rectangle());
        ReportBugViewModel* model = model_.get().get();
        return brandedFocusRing(handCursor(Button(label, [model] { model->goBack(); }).buttonStyle(buttonstyles::plain())),
                                s.backRadius, 1)
            .help(QStringLiteral("Back"))
            .accessibilityLabel(QStringLiteral("Back"));
    }

    View stepView() {
        const std::shared_ptr<ReportBugViewModel>& model = model_.get();
        ReportBugViewModel* raw = model.get();
        const auto goTo = [raw](ReportBugStep step) { return [raw, step] { raw->currentStep.set(step); }; };
        switch (*model->currentStep) {
        case ReportBugStep::whenHappened:
            return WhenDidThisHappenView(bind(model, &ReportBugViewModel::selectedTiming), goTo(ReportBugStep::email));
        case ReportBugStep::email:
            return ReportBugEmailView(bind(model, &ReportBugViewModel::email), goTo(ReportBugStep::affectedArea));
        case ReportBugStep::affectedArea:
            return ReportBugAreaView(bind(model, &ReportBugViewModel::selectedArea), goTo(ReportBugStep::screenshots));
        case ReportBugStep::screenshots:
            return ReportBugScreenshotsView(bind(model, &ReportBugViewModel::screenshots), goTo(ReportBugStep::description));
        case ReportBugStep::description:
            break;
        }
        return ReportBugDescriptionView(bind(model, &ReportBugViewModel::issueDescription), submit_);
    }

    View editingPage(const AppConfig& theme) {
        const auto& s = flowStyle();
        Views step;
        if (*model_->currentStep != ReportBugStep::whenHappened) {
            step.push_back(HStack({backButton(theme), Spacer()}).frame({.maxWidth = s.backRowMaxWidth}));
        }
        // Each step is its own view, so a step's view state starts afresh whenever it is shown.
        step.push_back(stepView().id(static_cast<qint64>(*model_->currentStep)));
        const View content = VStack(HorizontalAlignment::center(), s.editingSpacing,
                                    {HStack({Text(QStringLiteral("Report a bug"))
                                                 .font(theme.boldLargeFont)
                                                 .foregroundColor(*theme.mainThemeDarkForegroundColor)
                                                 .accessibilityAddTraits(traits::header),
                                             Spacer()}),
                                     VStack(HorizontalAlignment::center(), 0, std::move(step))})
                                 .padding();
        return brandedFocusRing(ScrollView(content, scrollaxes::vertical, false), s.scrollFocusRadius, s.scrollFocusIntensity)
            .background(View(*theme.mainThemeBackgroundColor).ignoresSafeArea());
    }

    Views uploadingPage(const AppConfig& theme, double progress) {
        const auto& s = flowStyle();
        return {
            Spacer(),
            WhiteCircularLoader(),
            Text(QStringLiteral("Uploading...")).font(theme.boldLargeFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
            CustomLinearProgress(progress, Color::gray().opacity(s.trackOpacity), *theme.mainThemeForegroundColor)
                .frame({.width = s.progressWidth}),
            Text(uploadPercentText(progress)).font(theme.regularLargeFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
            Spacer()};
    }

    Views submittedPage(const AppConfig& theme, const MacBugReportState::Submitted& submitted) {
        const auto& s = flowStyle();
        const QString reportId = submitted.reportId;
        const bool copied = *isIdCopied_;
        Views items{
            Spacer(),
            View(Image::system(QStringLiteral("checkmark.circle.fill")))
                .font(Font::system(s.statusSymbolSize))
                .foregroundColor(Color::green()),
            Text(QStringLiteral("Bug Report Submitted!"))
                .font(theme.boldLargeFont)
                .foregroundColor(*theme.mainThemeDarkForegroundColor),
            Text(QStringLiteral("Your Report ID:")).font(theme.regularMediumFont).foregroundColor(*theme.grayColor),
            Text(reportId)
                .font(Font::system(s.reportIdSize, Font::Weight::Bold, Font::Design::Monospaced))
                .foregroundColor(*theme.mainThemeForegroundColor)
                .padding()
                .background(
                    View(RoundedRectangle(s.reportIdRadius).fill(theme.mainThemeForegroundColor->opacity(s.reportIdFillOpacity))))
                .textSelection()
                .accessibilityIdentifier(QStringLiteral("reportBug.reportId")),
            SecondaryButton(copied ? QStringLiteral("Copied!") : QStringLiteral("Copy ID"),
                            copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), false,
                            [this, reportId] { copyId(reportId); }),
            Text(QStringLiteral("Save this ID if you need to reference your report in a support conversation."))
                .font(theme.regularMediumFont)
                .foregroundColor(*theme.grayColor)
                .multilineTextAlignment(TextAlignment::Center)
                .padding(edges::horizontal, s.textPadding)};
        if (!submitted.missingParts.isEmpty()) {
            // The report went out without a part the user may expect support to have.
            items.push_back(Text(QStringLiteral("Sent without: %1.").arg(submitted.missingParts.join(QStringLiteral(", "))))
                                .font(theme.regularMediumFont)
                                .foregroundColor(*theme.mainThemeHighlightColor)
                                .multilineTextAlignment(TextAlignment::Center)
                                .padding(edges::horizontal, s.textPadding));
        }
        ReportBugViewModel* model = model_.get().get();
        items.push_back(Spacer());
        items.push_back(PrimaryButton(QStringLiteral("Done"), false, true, [model] {
                            model->reset();
                        }).padding(edges::bottom, s.bottomPadding));
        return items;
    }

    Views failedPage(const AppConfig& theme, const QString& message) {
        const auto& s = flowStyle();
        ReportBugViewModel* model = model_.get().get();
        return {Spacer(),
                View(Image::system(QStringLiteral("exclamationmark.triangle.fill")))
                    .font(Font::system(s.statusSymbolSize))
                    .foregroundColor(Color::orange()),
                Text(QStringLiteral("Submission Failed"))
                    .font(theme.boldLargeFont)
                    .foregroundColor(*theme.mainThemeDarkForegroundColor),
                Text(message)
                    .font(theme.regularMediumFont)
                    .foregroundColor(*theme.grayColor)
                    .multilineTextAlignment(TextAlignment::Center)
                    .padding(edges::horizontal, s.textPadding),
                Spacer(),
                PrimaryButton(QStringLiteral("Try Again"), false, true, [model] { model->retry(); }),
                SecondaryButton(QStringLiteral("Close"), std::nullopt, false, [model] {
                    model->reset();
                }).padding(edges::bottom, s.bottomPadding)};
    }

    void copyId(const QString& reportId) {
        Pasteboard& pasteboard = Pasteboard::general();
        pasteboard.clearContents();
        pasteboard.setString(reportId);
        isIdCopied_ = true;
        // Every press schedules its own reset; the binding outlives the page if it closes meanwhile.
        RunLoop::main().postAfter(flowStyle().copiedFor, [copied = isIdCopied_.binding()] { copied.set(false); });
    }

    ObservedObject<ReportBugViewModel> model_;
    std::function<void()> submit_;
    State<bool> isIdCopied_{this, false};
};

}  // namespace

QString uploadPercentText(double progress) {
    return QString::number(static_cast<qint64>(progress * 100)) + QLatin1Char('%');
}

View ReportBugView(std::shared_ptr<ReportBugViewModel> model, std::function<void()> submit) {
    return Make<ReportBugFlow>(std::move(model), std::move(submit));
}

std::function<viewkit::View()> freshReportBugFlow(std::function<void(std::shared_ptr<ReportBugViewModel>)> submit) {
    return [submit = std::move(submit)] {
        auto model = std::make_shared<ReportBugViewModel>();
        return ReportBugView(model, [submit, model] { submit(model); });
    };
}

}  // namespace plumloft
