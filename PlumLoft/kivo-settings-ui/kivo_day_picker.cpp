#include "PlumLoft/kivo-settings-ui/kivo_day_picker.h"

#include <QLocale>
#include <array>

#include "PlumLoft/ui-kit/app_config.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct KivoInputStyle {
    double daySpacing = 8;
    double fieldRadius = 8;
    double fieldPadding = 8;
    double fieldSpacing = 4;
};

const KivoInputStyle& kivoInputStyle() {
    static const KivoInputStyle shared;
    return shared;
}

}  // namespace

View KivoDayPicker(const AppConfig& theme, Binding<DayFlags> selected, double buttonSize) {
    static const std::array<const char*, 7> kLetters = {"Su", "M", "T", "W", "Th", "F", "Sa"};
    const DayFlags days = selected.get();
    Views buttons;
    for (int index = 0; index < 7; ++index) {
        const bool isOn = days.containsIndex(index);
        const DayFlags bit(uint8_t(1u << index));
        // Qt counts Monday as 1 and Sunday as 7.
        const QString name = QLocale().dayName(index == 0 ? 7 : index, QLocale::LongFormat);
        buttons.push_back(
            Button(Text(QString::fromLatin1(kLetters[index]))
                       .font(theme.regularMediumFont)
                       .foregroundColor(*theme.mainThemeDarkForegroundColor)
                       .frame(buttonSize, buttonSize)
                       .background(View(Circle()).foregroundColor(isOn ? *theme.mainThemeForegroundColor : *theme.darkGrayColor))
                       .contentShape(Circle()),
                   [selected, bit] {
                       DayFlags next = selected.get();
                       next.contains(bit) ? next.remove(bit) : next.insert(bit);
                       selected.set(next);
                   })
                .buttonStyle(buttonstyles::plain())
                .cursor(CursorShape::PointingHand)
                .accessibilityLabel(name)
                .accessibilityAddTraits(isOn ? traits::selected : traits::none));
    }
    return HStack(VerticalAlignment::center(), kivoInputStyle().daySpacing, std::move(buttons));
}

View KivoTimeField(const AppConfig& theme, const QString& title, Binding<int> minuteOfDay) {
    const Binding<int> shown([minuteOfDay] { return minuteOfDay.get() % 1440; }, [minuteOfDay](int m) { minuteOfDay.set(m); });
    return VStack(HorizontalAlignment::center(), kivoInputStyle().fieldSpacing,
                  {Text(title).font(theme.regularSmallFont).foregroundColor(*theme.grayColor),
                   HourMinutePicker(shown).labelsHidden().colorScheme(ColorScheme::Dark).accessibilityLabel(title)})
        .frame({.maxWidth = kInfinity})
        .padding(edges::vertical, kivoInputStyle().fieldPadding)
        .background(View(RoundedRectangle(kivoInputStyle().fieldRadius)).foregroundColor(*theme.darkGrayColor));
}

}  // namespace plumloft
