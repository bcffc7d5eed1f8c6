#include "PlumLoft/browser/browser_scripts.h"

#include <QStringList>

#include "PlumLoft/browser/block_page_address.h"

namespace plumloft::BrowserScripts {
namespace {

// Lines joined by line feeds, each indented by four spaces per level.
class ScriptText {
public:
    ScriptText& line(int level, const QString& text) {
        lines_ << QString(level * 4, u' ') + text;
        return *this;
    }
    ScriptText& blank() {
        lines_ << QString();
        return *this;
    }
    QString text() const { return lines_.join(QLatin1Char('\n')); }

private:
    QStringList lines_;
};

QString runningTest(const QString& applicationName) {
    return QStringLiteral("if application \"") + applicationName + QStringLiteral("\" is running then");
}

QString tellLine(const QString& applicationName) {
    return QStringLiteral("tell application \"") + applicationName + QLatin1Char('"');
}

// "if (count of windows) is 0 then" with its return; `value` is what the script returns then.
void noWindowGuard(ScriptText& script, int level, const QString& value) {
    script.line(level, QStringLiteral("if (count of windows) is 0 then"))
        .line(level + 1, value.isEmpty() ? QStringLiteral("return") : QStringLiteral("return ") + value)
        .line(level, QStringLiteral("end if"));
}

// Reads the title of `tabVariable` into `titleVariable`, an empty text on failure.
void readTitle(ScriptText& script, int level, const QString& titleVariable, const QString& tabVariable) {
    script.line(level, QStringLiteral("set ") + titleVariable + QStringLiteral(" to \"\""))
        .line(level, QStringLiteral("try"))
        .line(level + 1, QStringLiteral("set ") + titleVariable + QStringLiteral(" to title of ") + tabVariable)
        .line(level, QStringLiteral("end try"));
}

// Walks the windows for the first tab that is not the mini player's; `onFound` writes what to do with it.
template <typename OnFound>
void miniPlayerWalk(ScriptText& script, int level, const QString& tab, OnFound&& onFound) {
    const QString player = quoted(QString::fromLatin1(kMiniPlayerTitle));
    script.line(level, QStringLiteral("if tabTitle is ") + player + QStringLiteral(" then"))
        .line(level + 1, QStringLiteral("repeat with w in windows"))
        .line(level + 2, QStringLiteral("try"))
        .line(level + 3, QStringLiteral("set candidateTab to ") + tab + QStringLiteral(" of w"));
    readTitle(script, level + 3, QStringLiteral("candidateTitle"), QStringLiteral("candidateTab"));
    script.line(level + 3, QStringLiteral("if candidateTitle is not ") + player + QStringLiteral(" then"));
    onFound(level + 4);
    script.line(level + 3, QStringLiteral("end if"))
        .line(level + 2, QStringLiteral("end try"))
        .line(level + 1, QStringLiteral("end repeat"));
}

}  // namespace

QString tabProperty(const QString& applicationName) {
    if (applicationName == QLatin1String("Safari") || applicationName == QLatin1String("Orion")) {
        return QStringLiteral("current tab");
    }
    return QStringLiteral("active tab");
}

BrowserScript withTimeout(BrowserScript script) {
    script.source = QStringLiteral("with timeout of 2 seconds\n") + script.source + QStringLiteral("\nend timeout");
    script.timeoutSeconds = kTimeoutSeconds;
    return script;
}

QString quoted(const QString& value) {
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

BrowserScript frontTab(const QString& applicationName, bool titlesWanted) {
    const QString tab = tabProperty(applicationName);
    const QString withTitle = titlesWanted ? QStringLiteral(" & (ASCII character 31) & ") : QString();
    ScriptText script;
    script.line(0, runningTest(applicationName)).line(1, tellLine(applicationName));
    noWindowGuard(script, 2, QStringLiteral("\"\""));
    script.blank()
        .line(2, QStringLiteral("try"))
        .line(3, QStringLiteral("set currentTab to ") + tab + QStringLiteral(" of front window"));
    readTitle(script, 3, QStringLiteral("tabTitle"), QStringLiteral("currentTab"));
    if (titlesWanted) {
        script.line(3, QStringLiteral("if tabTitle is \"\" then"))
            .line(4, QStringLiteral("try"))
            .line(5, QStringLiteral("set tabTitle to name of currentTab"))
            .line(4, QStringLiteral("end try"))
            .line(3, QStringLiteral("end if"));
    }
    script.blank();
    miniPlayerWalk(script, 3, tab, [&](int level) {
        script.line(level, QStringLiteral("return (URL of candidateTab)") +
                               (titlesWanted ? withTitle + QStringLiteral("candidateTitle") : QString()));
    });
    script.line(4, QStringLiteral("return \"\""))
        .line(3, QStringLiteral("end if"))
        .blank()
        .line(3,
              QStringLiteral("return (URL of currentTab)") + (titlesWanted ? withTitle + QStringLiteral("tabTitle") : QString()))
        .line(2, QStringLiteral("on error"))
        .line(3, QStringLiteral("return \"\""))
        .line(2, QStringLiteral("end try"))
        .line(1, QStringLiteral("end tell"))
        .line(0, QStringLiteral("else"))
        .line(1, QStringLiteral("return \"\""))
        .line(0, QStringLiteral("end if"));
    return {BrowserScriptOperation::readFrontTab,
            applicationName,
            {{QStringLiteral("titlesWanted"), titlesWanted}},
            script.text(),
            0};
}

BrowserScript redirect(const QString& blockedAddress, const QString& applicationName, const QString& fragment,
                       const std::optional<QUrl>& blockPage) {
    BrowserScript result{
        BrowserScriptOperation::redirectFrontTab, applicationName, {{QStringLiteral("blockedURL"), blockedAddress}}, {}, 0};
    const auto target = blockURL(blockedAddress, blockPage);
    if (!target) {
        return result;
    }
    const QString targetText = *target + fragment;
    result.arguments.insert(QStringLiteral("targetURL"), targetText);
    const QString tab = tabProperty(applicationName);
    ScriptText script;
    script.line(0, runningTest(applicationName)).line(1, tellLine(applicationName));
    noWindowGuard(script, 2, {});
    script.blank()
        .line(2, QStringLiteral("try"))
        .line(3, QStringLiteral("set currentTab to ") + tab + QStringLiteral(" of front window"))
        .line(3, QStringLiteral("set redirectURL to ") + quoted(targetText));
    readTitle(script, 3, QStringLiteral("tabTitle"), QStringLiteral("currentTab"));
    script.blank();
    miniPlayerWalk(script, 3, tab, [&](int level) {
        script.line(level, QStringLiteral("set URL of candidateTab to redirectURL")).line(level, QStringLiteral("return"));
    });
    script.line(4, QStringLiteral("return"))
        .line(3, QStringLiteral("end if"))
        .blank()
        .line(3, QStringLiteral("set URL of currentTab to redirectURL"))
        .line(2, QStringLiteral("on error"))
        .line(3, QStringLiteral("-- Ignore errors if tab is no longer available"))
        .line(2, QStringLiteral("end try"))
        .line(1, QStringLiteral("end tell"))
        .line(0, QStringLiteral("end if"));
    result.source = script.text();
    return result;
}

std::optional<BrowserScript> closeBlockPageTab(const QString& applicationName, const QString& blockedAddress,
                                               const std::optional<QUrl>& blockPage) {
    const auto encoded = percentEncodedTarget(blockedAddress);
    if (!encoded || !blockPage) {
        return std::nullopt;
    }
    const QString query = QLatin1String(BlockPage::kTargetQueryPrefix) + *encoded;
    const QString encodedPage = blockPage->toString(QUrl::FullyEncoded) + query;
    const QString rawPage = QStringLiteral("file://") + blockPage->path() + query;
    const QString tab = tabProperty(applicationName);
    ScriptText script;
    script.line(0, runningTest(applicationName))
        .line(1, QStringLiteral("-- The block page for this address, then the design or new-tab marker."))
        .line(1, QStringLiteral("set encodedPage to ") + quoted(encodedPage))
        .line(1, QStringLiteral("set rawPage to ") + quoted(rawPage))
        .line(1, tellLine(applicationName));
    noWindowGuard(script, 2, {});
    script.blank()
        .line(2, QStringLiteral("try"))
        .line(3, QStringLiteral("set currentTab to ") + tab + QStringLiteral(" of front window"))
        .line(3, QStringLiteral("set currentURL to URL of currentTab"))
        .line(3, QStringLiteral("-- Only close the block page. If the user has already navigated"))
        .line(3, QStringLiteral("-- elsewhere, closing here would kill an unrelated tab."))
        .line(3, QStringLiteral("if currentURL is encodedPage or currentURL starts with (encodedPage & \"#\") or "
                                "currentURL starts with (encodedPage & \"&\") or currentURL is rawPage or "
                                "currentURL starts with (rawPage & \"#\") or currentURL starts with (rawPage & \"&\") then"))
        .line(4, QStringLiteral("close currentTab"))
        .line(3, QStringLiteral("end if"))
        .line(2, QStringLiteral("on error"))
        .line(3, QStringLiteral("-- Ignore errors if the tab is no longer available"))
        .line(2, QStringLiteral("end try"))
        .line(1, QStringLiteral("end tell"))
        .line(0, QStringLiteral("end if"));
    return BrowserScript{BrowserScriptOperation::closeBlockPageTab,
                         applicationName,
                         {{QStringLiteral("blockedURL"), blockedAddress},
                          {QStringLiteral("encodedPage"), encodedPage},
                          {QStringLiteral("rawPage"), rawPage}},
                         script.text(),
                         0};
}

BrowserScript permissionProbe(const QString& scriptName, ProbeForm form) {
    const QString tell = QStringLiteral("    tell application \"") + scriptName + QLatin1Char('"');
    QStringList lines;
    if (form == ProbeForm::windowWalk) {
        lines << tell << QStringLiteral("        repeat with theWindow in windows") << QStringLiteral("        end repeat")
              << QStringLiteral("    end tell");
    } else {
        lines << tell << QStringLiteral("        if (count of windows) is 0 then") << QStringLiteral("            return")
              << QStringLiteral("        end if") << QStringLiteral("    end tell");
    }
    return {
        BrowserScriptOperation::permissionProbe,
        scriptName,
        {{QStringLiteral("form"), form == ProbeForm::windowWalk ? QStringLiteral("windowWalk") : QStringLiteral("windowCount")}},
        lines.join(QLatin1Char('\n')),
        0};
}

}  // namespace plumloft::BrowserScripts
