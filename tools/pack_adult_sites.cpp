// Packs the curated adult host list (one host per line, "#" starts a comment) into the raw DEFLATE resource
// the application loads, with the list's own rules: lower-cased, repeats removed, sorted by bytes. Every line
// must be a plain host name of at least two labels, so a typo fails the build instead of silently never
// matching.
//
// Usage: pack_adult_sites <hosts.txt> <adult-sites.deflate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "PlumLoftMacCore/adult_site_list.h"
#include "PlumLoftMacCore/raw_deflate.h"
#include "platform/foundation/atomic_file.h"

namespace {

// Letters, digits and inner hyphens per label (after lower-casing), 1 to 63 characters, two labels or more.
bool isPlainHost(const QString& host) {
    static const QRegularExpression pattern(
        QStringLiteral("^(?=.{1,253}$)([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)(\\.([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?))+$"));
    return pattern.match(host).hasMatch();
}

int fail(const QString& message) {
    std::fprintf(stderr, "pack_adult_sites: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return fail(QStringLiteral("usage: pack_adult_sites <hosts.txt> <adult-sites.deflate>"));
    }
    const QString inputPath = QString::fromLocal8Bit(argv[1]);
    const QString outputPath = QString::fromLocal8Bit(argv[2]);
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read %1: %2").arg(inputPath, input.errorString()));
    }
    std::vector<QString> hosts;
    int lineNumber = 0;
    bool ok = true;
    for (const QByteArray& rawLine : input.readAll().split('\n')) {
        ++lineNumber;
        QString line = QString::fromUtf8(rawLine);
        const qsizetype comment = line.indexOf(QLatin1Char('#'));
        if (comment >= 0) {
            line.truncate(comment);
        }
        line = line.trimmed().toLower();
        if (line.isEmpty()) {
            continue;
        }
        if (!isPlainHost(line)) {
            fail(QStringLiteral("%1:%2: \"%3\" is not a host name of two labels or more")
                     .arg(inputPath)
                     .arg(lineNumber)
                     .arg(line));
            ok = false;
            continue;
        }
        hosts.push_back(line);
    }
    if (!ok) {
        return 1;
    }
    const plumloft::AdultSiteList list = plumloft::AdultSiteList::fromHosts(hosts);
    const QByteArray packed = plumloft::RawDeflate::deflate(list.bytes());
    if (packed.isEmpty() && !list.bytes().isEmpty()) {
        return fail(QStringLiteral("compression failed"));
    }
    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    if (QString error; !plumloft::writeFileAtomically(outputPath, packed, &error)) {
        return fail(QStringLiteral("cannot write %1: %2").arg(outputPath, error));
    }
    std::printf("pack_adult_sites: %d hosts, %lld bytes of text, %lld bytes packed\n", list.count(),
                static_cast<long long>(list.bytes().size()), static_cast<long long>(packed.size()));
    return 0;
}
