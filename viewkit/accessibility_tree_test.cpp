#include "viewkit/accessibility_tree.h"

#include <gtest/gtest.h>

#include "viewkit/controls.h"
#include "viewkit/element.h"
#include "viewkit/shape.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft::viewkit {
namespace {

// One line per node, children indented: what a screen reader walking the window would meet.
void describe(const std::vector<AccessibleNode>& nodes, QStringList& out, int depth = 0) {
    static const char* const roles[] = {"group", "text",  "heading", "button",   "link", "checkbox",
                                        "popup", "field", "slider",  "progress", "image"};
    for (const AccessibleNode& n : nodes) {
        QString line =
            QString(depth * 2, QLatin1Char(' ')) + QLatin1String(roles[int(n.role)]) + QStringLiteral(" \"%1\"").arg(n.name);
        if (!n.value.isEmpty()) {
            line += QStringLiteral(" = %1").arg(n.value);
        }
        if (!n.identifier.isEmpty()) {
            line += QStringLiteral(" #%1").arg(n.identifier);
        }
        if (!n.enabled) {
            line += QStringLiteral(" disabled");
        }
        out << line;
        describe(n.children, out, depth + 1);
    }
}

QStringList treeOf(testing::HeadlessHost& host) {
    QStringList out;
    describe(accessibleChildren(*host.graph().windowLayer().root), out);
    return out;
}

TEST(AccessibilityTreeTest, ScreenReadersMeetControlsAndWordsNotLayout) {
    testing::HeadlessHost host([] {
        static bool on = true;
        static QString name = QStringLiteral("Ada");
        static QString code = QStringLiteral("1234");
        static double volume = 0.25;
        const auto bind = [](auto& value) {
            using T = std::decay_t<decltype(value)>;
            return Binding<T>([&value] { return value; }, [&value](T v) { value = v; });
        };
        return VStack({
            Text(QStringLiteral("Settings")).accessibilityAddTraits(traits::header),
            // Decoration says nothing: unnamed pictures, shapes, spacers and dividers.
            Image::system(QStringLiteral("star")),
            Rectangle().frame(10, 10),
            Divider(),
            View(Image::system(QStringLiteral("lock"))).accessibilityLabel(QStringLiteral("Locked")),
            Button(QStringLiteral("Save"), [] {}),
            Button(QStringLiteral("Delete"), [] {}).disabled(true),
            // A name put on a wrapper belongs to the one control inside it.
            Button(HStack({Image::system(QStringLiteral("xmark")), Text(QStringLiteral("x"))}), [] {})
                .padding(8)
                .accessibilityLabel(QStringLiteral("Close")),
            Toggle(QStringLiteral("Wi-Fi"), bind(on)),
            TextField(QStringLiteral("Name"), bind(name)),
            SecureField(QStringLiteral("Passcode"), bind(code)),
            Slider(bind(volume)),
            ProgressView(0.5),
            // A row read as one sentence.
            HStack({Text(QStringLiteral("Today")), Text(QStringLiteral("2 h 5 min"))})
                .accessibilityElement(AccessibilityChildBehavior::Combine),
            // A named container keeps its children.
            VStack({Text(QStringLiteral("One")), Text(QStringLiteral("Two"))}).accessibilityIdentifier(QStringLiteral("list")),
            // Hidden from accessibility, or not drawn: gone with everything inside.
            VStack({Text(QStringLiteral("Secret")), Button(QStringLiteral("Hidden"), [] {})}).accessibilityHidden(),
            Text(QStringLiteral("Invisible")).opacity(0),
            Text(QStringLiteral("Not shown")).hidden(),
        });
    });
    EXPECT_EQ(treeOf(host).join(QLatin1Char('\n')), QStringList({
                                                                    "heading \"Settings\"",
                                                                    "image \"Locked\"",
                                                                    "button \"Save\"",
                                                                    "button \"Delete\" disabled",
                                                                    "button \"Close\"",
                                                                    "checkbox \"Wi-Fi\"",
                                                                    "field \"Name\" = Ada",
                                                                    "field \"Passcode\"",
                                                                    "slider \"\" = 0.25",
                                                                    "progress \"\" = 50%",
                                                                    "text \"Today 2 h 5 min\"",
                                                                    "group \"\" #list",
                                                                    "  text \"One\"",
                                                                    "  text \"Two\"",
                                                                })
                                                        .join(QLatin1Char('\n')));
}

TEST(AccessibilityTreeTest, TappableCardsAreButtonsAndIgnoredChildrenAreSilent) {
    testing::HeadlessHost host([] {
        return VStack({
            HStack({Text(QStringLiteral("Focus")), Text(QStringLiteral("3 apps"))})
                .onTapGesture([] {})
                .accessibilityAddTraits(traits::button),
            VStack({Text(QStringLiteral("Inner"))})
                .accessibilityElement(AccessibilityChildBehavior::Ignore)
                .accessibilityLabel(QStringLiteral("Summary")),
            Text(QStringLiteral("Terms")).accessibilityAddTraits(traits::link),
        });
    });
    EXPECT_EQ(treeOf(host), QStringList({"button \"Focus 3 apps\"", "group \"Summary\"", "link \"Terms\""}));
}

// A switch drawn without its words (its title stands beside it in a row of its own, say) is still named by them.
TEST(AccessibilityTreeTest, AToggleWhoseLabelIsHiddenIsStillNamedByIt) {
    struct Case {
        const char* what;
        std::function<View(Binding<bool>)> make;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"a switch with a hidden title",
         [](Binding<bool> on) {
             return Toggle(QStringLiteral("Wi-Fi"), on).toggleStyle(togglestyles::switchStyle()).labelsHidden();
         },
         "Wi-Fi"},
        {"a checkbox with a hidden title", [](Binding<bool> on) { return Toggle(QStringLiteral("Wi-Fi"), on).labelsHidden(); },
         "Wi-Fi"},
        {"a hidden label of an icon and words",
         [](Binding<bool> on) {
             return Toggle(HStack({Image::system(QStringLiteral("lock")), Text(QStringLiteral("Lock")).padding(4)}), on)
                 .toggleStyle(togglestyles::switchStyle())
                 .labelsHidden();
         },
         "Lock"},
        {"a hidden label that names itself",
         [](Binding<bool> on) {
             return Toggle(View(Image::system(QStringLiteral("moon"))).accessibilityLabel(QStringLiteral("Night")), on)
                 .toggleStyle(togglestyles::switchStyle())
                 .labelsHidden();
         },
         "Night"},
        {"the control's own name wins",
         [](Binding<bool> on) {
             return Toggle(QStringLiteral("On"), on).labelsHidden().accessibilityLabel(QStringLiteral("Block list"));
         },
         "Block list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool on = false;
        const Binding<bool> bound([&on] { return on; }, [&on](bool v) { on = v; });
        testing::HeadlessHost host([&] { return VStack({c.make(bound)}); });
        EXPECT_EQ(treeOf(host), QStringList({QStringLiteral("checkbox \"%1\"").arg(QLatin1String(c.name))}));
    }
}

}  // namespace
}  // namespace plumloft::viewkit
