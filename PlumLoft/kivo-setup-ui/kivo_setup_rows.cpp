#include "PlumLoft/kivo-setup-ui/kivo_setup_rows.h"

#include "PlumLoft/model/site_input.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft::setuprows {

using namespace viewkit;

const AppConfig& theme() {
    return themeOf(EnvironmentValues{});
}

View title(const QString& text) {
    return Text(text)
        .font(DSFont::semibold24())
        .foregroundColor(theme().mainThemeDarkForegroundColor.get())
        .fixedSize(false, true);
}

View bodyText(const QString& text) {
    return Text(text).font(DSFont::regular16()).foregroundColor(theme().grayColor.get()).fixedSize(false, true);
}

View sectionHeader(const QString& text) {
    return Text(text).font(DSFont::medium16()).foregroundColor(theme().mainThemeDarkForegroundColor.get());
}

View plainButton(View label, std::function<void()> action, bool enabled) {
    // Plain buttons draw no frame of their own, so they take keyboard focus explicitly: Tab reaches them and the
    // focus ring shows which one Space or Return presses.
    return Button(std::move(label), std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .focusable()
        .disabled(!enabled);
}

View textButton(const QString& text, const Color& color, std::function<void()> action) {
    return plainButton(Text(text).font(DSFont::medium16()).foregroundColor(color), std::move(action));
}

View cardBackground(View content, bool selected) {
    return content.background(View(RoundedRectangle(10)).foregroundColor(theme().lightBackgroundColor.get()))
        .overlay(View(RoundedRectangle(10).stroke(selected ? theme().mainThemeForegroundColor.get() : Color::clear(), 2)));
}

// The plus and the text; font and colour come from around it.
View addButtonLabel(const QString& text) {
    return HStack(VerticalAlignment::center(), 5, {Image::system(QStringLiteral("plus.circle.fill")), Text(text)});
}

View removableRow(const QString& text, std::function<void()> remove) {
    return HStack(VerticalAlignment::center(), std::nullopt,
                  {Text(text).font(DSFont::regular16()).foregroundColor(theme().mainThemeDarkForegroundColor.get()), Spacer(),
                   plainButton(View(Image::system(QStringLiteral("xmark.circle.fill"))).foregroundColor(theme().grayColor.get()),
                               std::move(remove))
                       .accessibilityLabel(QStringLiteral("Remove ") + text)});
}

View siteInputRow(const QString& placeholder, const QString& text, std::function<void(QString)> edit, std::function<void()> add) {
    const bool valid = normalizeSiteInput(text).has_value();
    return HStack(VerticalAlignment::center(), std::nullopt,
                  {TextField(placeholder, Binding<QString>([text] { return text; }, std::move(edit)))
                       .textFieldStyle(TextFieldStyle::RoundedBorder)
                       .font(DSFont::regular16())
                       .onSubmit(add),
                   plainButton(addButtonLabel(QStringLiteral("Add"))
                                   .font(DSFont::medium16())
                                   .foregroundColor(theme().mainThemeForegroundColor.get())
                                   .opacity(valid ? 1.0 : 0.4),
                               add, valid)});
}

View stepColumn(Views items) {
    return VStack(HorizontalAlignment::leading(), 12, std::move(items))
        .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()});
}

// The step scrolls as a whole when it is taller than the sheet.
View scrolling(View content, bool) {
    return content.frame({.maxWidth = kInfinity});
}

}  // namespace plumloft::setuprows
