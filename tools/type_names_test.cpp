// Every class, struct, union and enum that the tree defines in a named namespace is defined in one file only.
// Two definitions of one name in one namespace, linked into one program, are undefined behaviour: the linker
// keeps one type's inline members for both, and nothing warns. Types in an anonymous namespace are each file's
// own and are not checked. The sources are clang-formatted, so a namespace-scope definition starts its line.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <map>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

struct Definition {
    QString qualifiedName;
    int line = 0;
};

// The namespace-scope type definitions of one source text, qualified with their named namespaces.
std::vector<Definition> typeDefinitions(const QString& text) {
    static const QRegularExpression opening(QStringLiteral(R"(^namespace\s*([\w:]*)\s*\{)"));
    static const QRegularExpression closing(QStringLiteral(R"(^\}\s*//\s*namespace)"));
    static const QRegularExpression definition(QStringLiteral(
        R"(^(?:template\s*<[^>]*>\s*)?(?:class|struct|union|enum class|enum struct|enum)\s+(\w+)(?!\w|::)(?:\s+final)?\s*(?::(?!:)[^;{]*)?\{)"));
    std::vector<Definition> found;
    QStringList namespaces;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const QString& line = lines[index];
        if (const auto match = opening.match(line); match.hasMatch()) {
            namespaces.push_back(match.captured(1));
            continue;
        }
        if (closing.match(line).hasMatch()) {
            if (!namespaces.isEmpty()) {
                namespaces.pop_back();
            }
            continue;
        }
        if (const auto match = definition.match(line); match.hasMatch() && !namespaces.contains(QString())) {
            found.push_back({(namespaces + QStringList{match.captured(1)}).join(QStringLiteral("::")), index + 1});
        }
    }
    return found;
}

TEST(TypeNamesTest, WhatCountsAsADefinition) {
    const QString source = QStringLiteral(
        "namespace plumloft {\n"
        "struct Forward;\n"
        "struct Lock {\n"
        "    struct Nested {};\n"
        "};\n"
        "class Engine final : public Base {\n"
        "};\n"
        "struct Engine::Impl {\n"
        "};\n"
        "enum class Kind { a, b };\n"
        "namespace {\n"
        "struct Local {};\n"
        "}  // namespace\n"
        "namespace testing {\n"
        "class Fake : public Engine {};\n"
        "}  // namespace testing\n"
        "}  // namespace plumloft\n");
    QStringList names;
    for (const Definition& found : typeDefinitions(source)) {
        names << found.qualifiedName;
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("plumloft::Lock"), QStringLiteral("plumloft::Engine"),
                                  QStringLiteral("plumloft::Kind"), QStringLiteral("plumloft::testing::Fake")}));
}

TEST(TypeNamesTest, EveryNamedTypeOfTheTreeIsDefinedOnce) {
    const QString root = testing::sourceDir();
    std::map<QString, QStringList> places;
    int files = 0;
    for (const char* top : {"platform", "viewkit", "shared-contracts", "shared-core", "PlumLoftMacCore", "PlumLoft",
                            "relaunch-helper", "bench", "fuzz", "tools"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString path = file.mid(root.size() + 1);
            // This file's own examples are not definitions of the tree.
            if (path == QLatin1String("tools/type_names_test.cpp")) {
                continue;
            }
            QFile source(file);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            for (const Definition& found : typeDefinitions(QString::fromUtf8(source.readAll()))) {
                places[found.qualifiedName] << path + QLatin1Char(':') + QString::number(found.line);
            }
        }
    }
    EXPECT_GT(files, 100) << "the source tree was not found at " << root.toStdString();
    QStringList problems;
    for (const auto& [name, where] : places) {
        if (where.size() > 1) {
            problems << name + QStringLiteral(" is defined in ") + where.join(QStringLiteral(", "));
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace plumloft
