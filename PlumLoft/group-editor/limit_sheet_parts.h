#pragma once

// What the two limit sheets share: their frame (header, intro text and a card under a summary band) and the
// bindings of their controls to a field of the form's settings.

#include <QString>
#include <algorithm>
#include <functional>
#include <limits>

#include "PlumLoft/model/group_limit_settings.h"
#include "viewkit/component.h"

namespace plumloft {

struct LimitSheetLayout {
    QString title;
    QString intro;
    double width = 460;
    double height = 520;
    // The summary band's own content and its spacing.
    viewkit::Views band;
    double bandSpacing = 6;
    double bandMinHeight = 0;
    viewkit::View rows;
};

// A fixed-size sheet on `bgPrimary`: the header (closing runs `onClose`), then a scroll view holding the intro
// and the card with its summary band over the rows.
viewkit::View limitSheet(LimitSheetLayout layout, std::function<void()> onClose);

// A two-way binding of an integer control to `member` of `form.settings`; stored values beyond an int read as
// its nearest end, and are written only when the user chooses another value.
template <typename Form>
viewkit::Binding<int> settingBinding(const viewkit::Binding<Form>& box, qint64 GroupLimitSettings::*member) {
    return viewkit::Binding<int>(
        [box, member] {
            return int(
                std::clamp<qint64>(box.get().settings.*member, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        },
        [box, member](int value) {
            Form edited = box.get();
            edited.settings.*member = value;
            box.set(std::move(edited));
        });
}

template <typename Form>
viewkit::Binding<bool> settingBinding(const viewkit::Binding<Form>& box, bool GroupLimitSettings::*member) {
    return viewkit::Binding<bool>([box, member] { return box.get().settings.*member; },
                                  [box, member](bool value) {
                                      Form edited = box.get();
                                      edited.settings.*member = value;
                                      box.set(std::move(edited));
                                  });
}

template <typename Form>
viewkit::Binding<int> settingBinding(const viewkit::State<Form>& form, qint64 GroupLimitSettings::*member) {
    return settingBinding(form.binding(), member);
}

template <typename Form>
viewkit::Binding<bool> settingBinding(const viewkit::State<Form>& form, bool GroupLimitSettings::*member) {
    return settingBinding(form.binding(), member);
}

}  // namespace plumloft
