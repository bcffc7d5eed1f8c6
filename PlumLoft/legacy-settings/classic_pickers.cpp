#include "PlumLoft/legacy-settings/classic_pickers.h"

#include "PlumLoft/legacy-settings/classic_group_rows.h"
#include "PlumLoft/legacy-settings/menu_picker_labels.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/animation.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/presentation.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ClassicPickerStyle {
    double wideWidth = 130;
    double narrowWidth = 110;
    double height = 22;
    double radius = 5;
    double arrowWidth = 18;
    double textInset = 8;
    double fieldWidth = 50;
    double fieldHeight = 22;
    double fieldSpacing = 6;
    double editorSpacing = 4;
    double messageSpacing = 4;
    Color bezel = Color::white(1, 0.12);
    Color bezelBorder = Color::white(1, 0.18);
    Color text = Color::white(1, 0.9);
};

const ClassicPickerStyle& pickerStyle() {
    static const ClassicPickerStyle s;
    return s;
}

// The pop-up button: the chosen row's text on a dark bezel with the theme-coloured arrow box at its end; its menu
// lists every row with a check mark at the chosen one.
View classicMenuPicker(std::vector<QString> labels, Binding<qint64> selection, double width, const AppConfig& theme) {
    const auto& s = pickerStyle();
    const qint64 chosen = selection.get();
    const QString current = chosen >= 0 && chosen < qint64(labels.size()) ? labels[size_t(chosen)] : QString();
    const View arrows = VStack(0, {View(Image::system(QStringLiteral("chevron.up"))).font(Font::system(7, Font::Weight::Bold)),
                                   View(Image::system(QStringLiteral("chevron.down"))).font(Font::system(7, Font::Weight::Bold))})
                            .foregroundStyle(Color::white())
                            .frame(s.arrowWidth - 4, s.height - 4)
                            .background(RoundedRectangle(s.radius - 1).fill(*theme.mainThemeForegroundColor));
    const View label = HStack(VerticalAlignment::center(), 0,
                              {Text(current).font(Font::system(13)).foregroundStyle(s.text).lineLimit(1).layoutPriority(1),
                               Spacer(4), arrows.padding(2)})
                           .padding(EdgeInsets{0, s.textInset, 0, 0})
                           .frame({.width = width, .height = s.height})
                           .background(RoundedRectangle(s.radius).fill(s.bezel))
                           .overlay(RoundedRectangle(s.radius).strokeBorder(s.bezelBorder, 0.5))
                           .contentShape(Rectangle());
    MenuBuilder items = [labels = std::move(labels), selection] {
        std::vector<MenuItem> rows;
        const qint64 now = selection.get();
        for (size_t row = 0; row < labels.size(); ++row) {
            rows.push_back(
                MenuItem::item(labels[row], [selection, row] { selection.set(qint64(row)); }).checked(qint64(row) == now));
        }
        return rows;
    };
    return handCursor(Menu(label, std::move(items)).buttonStyle(buttonstyles::plain()))
        .accessibilityValue(current)
        .colorScheme(ColorScheme::Dark);
}

class StringPicker final : public Component {
public:
    StringPicker(Binding<qint64> selection, std::vector<QString> options)
        : selection_(std::move(selection)), options_(std::move(options)) {}
    View body() override { return classicMenuPicker(options_, selection_, pickerStyle().wideWidth, themeOf(environment())); }

private:
    Binding<qint64> selection_;
    std::vector<QString> options_;
};

class DoublePicker final : public Component {
public:
    DoublePicker(Binding<qint64> selection, std::vector<double> options, QString unit, std::optional<QString> defaultText)
        : selection_(std::move(selection)),
          options_(std::move(options)),
          unit_(std::move(unit)),
          defaultText_(std::move(defaultText)) {}
    View body() override {
        std::vector<QString> labels;
        for (size_t row = 0; row < options_.size(); ++row) {
            labels.push_back(MenuPickerLabels::durationPickerLabel(options_, row, unit_, defaultText_));
        }
        return classicMenuPicker(std::move(labels), selection_, pickerStyle().narrowWidth, themeOf(environment()));
    }

private:
    Binding<qint64> selection_;
    std::vector<double> options_;
    QString unit_;
    std::optional<QString> defaultText_;
};

class CustomPicker final : public Component {
public:
    CustomPicker(MenuPickerCustomModel::Config config, Binding<qint64> selection, Binding<qint64> customNumber,
                 std::optional<Binding<qint64>> customNumber2, std::function<void(qint64, qint64)> setCustomNumbers)
        : config_(std::move(config)),
          props_{std::move(selection), std::move(customNumber), std::move(customNumber2), std::move(setCustomNumbers)} {
        config_.hasSecondNumber = props_.customNumber2.has_value();
    }

    View body() override {
        const auto& s = pickerStyle();
        const AppConfig& theme = themeOf(environment());
        **live_ = props_;
        MenuPickerCustomModel& model = this->model();
        // A bound number changed elsewhere shows in its field, even while the editor is hidden.
        model.refreshFromBindings();
        (void)*revision_;

        auto selection = props_.selection;
        Views column{classicMenuPicker(model.optionLabels(), selection, s.wideWidth, theme)};
        if (model.showsCustomEditor()) {
            column.push_back(editor(theme).padding(edges::top, s.editorSpacing).colorScheme(ColorScheme::Dark));
        }
        return VStack(HorizontalAlignment::center(), 0, column)
            .onChange<int>(focused_.get().value_or(-1), [this](const int& before, const int&) {
                if (before >= 0) {
                    this->model().commitField(before);
                    redraw();
                }
            });
    }

private:
    // The caller's bindings; the model reads them through `live_`, which each build points at the newest ones.
    struct Props {
        Binding<qint64> selection;
        Binding<qint64> customNumber;
        std::optional<Binding<qint64>> customNumber2;
        std::function<void(qint64, qint64)> setCustomNumbers;
    };

    MenuPickerCustomModel& model() {
        if (!*model_) {
            std::shared_ptr<Props> props = *live_;
            MenuPickerCustomModel::Bindings bindings{
                .selection = [props] { return props->selection.get(); },
                .setSelection = [props](qint64 row) { props->selection.set(row); },
                .customNumber = [props] { return props->customNumber.get(); },
                .setCustomNumber = [props](qint64 value) { props->customNumber.set(value); },
                .customNumber2 = [props] { return props->customNumber2 ? props->customNumber2->get() : 0; },
                .setCustomNumber2 =
                    [props](qint64 value) {
                        if (props->customNumber2) {
                            props->customNumber2->set(value);
                        }
                    },
                .setCustomNumbers = {},
            };
            if (props->setCustomNumbers) {
                bindings.setCustomNumbers = [props](qint64 first, qint64 second) { props->setCustomNumbers(first, second); };
            }
            *model_ = std::make_shared<MenuPickerCustomModel>(config_, std::move(bindings));
            (*model_)->setOnChange([revision = revision_.binding()] {
                withAnimation(Animation::standard(), [&] { revision.set(revision.get() + 1); });
            });
        }
        return **model_;
    }

    void redraw() { revision_ = *revision_ + 1; }

    View field(int index) {
        const auto& s = pickerStyle();
        Binding<QString> text([this, index] { return model().fieldText(index); },
                              [this, index](QString proposed) {
                                  // A refused keystroke redraws too, so the field shows the text it kept.
                                  model().setFieldText(index, proposed);
                                  redraw();
                              });
        return TextField(QString(), text)
            .font(Font::system(13))
            .focused(focused_.equals(index))
            .onSubmit([this, index] {
                model().commitField(index);
                redraw();
            })
            .frame(s.fieldWidth, s.fieldHeight)
            .accessibilityLabel(model().fieldLabel(index))
            .accessibilityIdentifier(QStringLiteral("customPicker.field") + QString::number(index));
    }

    View editor(const AppConfig& theme) {
        const auto& s = pickerStyle();
        MenuPickerCustomModel& model = this->model();
        Views rows;
        for (int index = 0; index < (model.hasSecondField() ? 2 : 1); ++index) {
            rows.push_back(
                HStack(VerticalAlignment::center(), s.fieldSpacing,
                       {field(index), Text(model.fieldLabel(index)).font(Font::caption()).foregroundStyle(Color::secondary())}));
        }
        rows.push_back(classicTextButton(
            QStringLiteral("Submit"),
            [this] {
                // What is typed counts even when the field was not left first.
                for (int field = 0; field < 2; ++field) {
                    this->model().commitField(field);
                }
                focused_.clear();
                this->model().submit();
                withAnimation(Animation::standard(), [&] { redraw(); });
            },
            theme));
        if (model.showSavedMessage()) {
            rows.push_back(classicMessage(QStringLiteral("Changes Saved"), false, theme).padding(edges::top, s.messageSpacing));
        }
        if (!model.validationMessage().isEmpty()) {
            rows.push_back(classicMessage(model.validationMessage(), true, theme).padding(edges::top, s.messageSpacing));
        }
        return VStack(HorizontalAlignment::center(), s.editorSpacing, rows).onAppear([this] {
            this->model().editorAppeared();
            redraw();
        });
    }

    MenuPickerCustomModel::Config config_;
    Props props_;
    Retained<std::shared_ptr<Props>> live_{std::make_shared<Props>()};
    Retained<std::shared_ptr<MenuPickerCustomModel>> model_;
    State<int> revision_{this, 0};
    FocusState<int> focused_{this};
};

}  // namespace

View MenuPickerCustomView(MenuPickerCustomModel::Config config, MenuPickerCustomModel::Bindings bindings) {
    std::optional<Binding<qint64>> second;
    if (config.hasSecondNumber && bindings.customNumber2) {
        second = Binding<qint64>(
            bindings.customNumber2, bindings.setCustomNumber2 ? bindings.setCustomNumber2 : [](qint64) {});
    }
    return MenuPickerCustomView(std::move(config), Binding<qint64>(bindings.selection, bindings.setSelection),
                                Binding<qint64>(bindings.customNumber, bindings.setCustomNumber), std::move(second),
                                std::move(bindings.setCustomNumbers));
}

View MenuPickerStringView(Binding<qint64> selection, std::vector<QString> options) {
    return Make<StringPicker>(std::move(selection), std::move(options));
}

View MenuPickerDoubleView(Binding<qint64> selection, std::vector<double> options, const QString& additionalString,
                          std::optional<QString> defaultText) {
    return Make<DoublePicker>(std::move(selection), std::move(options), additionalString, std::move(defaultText));
}

View MenuPickerCustomView(MenuPickerCustomModel::Config config, Binding<qint64> selection, Binding<qint64> customNumber,
                          std::optional<Binding<qint64>> customNumber2, std::function<void(qint64, qint64)> setCustomNumbers) {
    return Make<CustomPicker>(std::move(config), std::move(selection), std::move(customNumber), std::move(customNumber2),
                              std::move(setCustomNumbers));
}

}  // namespace plumloft
