#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

namespace plumloft {

namespace json {
class Reader;
}

// The spare fields that website rules, application entries and legacy site entries carry: room reserved in the
// stored format. Nothing reads them; they are stored, compared and copied like any field so that values
// written by other versions survive a save. New records leave them false, 0 and empty.
struct SpareFields {
    bool bool1 = false;
    bool bool2 = false;
    bool bool3 = false;
    bool bool4 = false;
    qint64 int1 = 0;
    qint64 int2 = 0;
    QString string1;
    QString string2;
    QString string3;

    // "bool1" to "bool4", "int1", "int2", "string1" to "string3". Required keys fail the reader when missing;
    // optional ones keep the current values.
    void readJson(json::Reader& reader, bool required);
    void writeJson(QJsonObject& object) const;

    bool operator==(const SpareFields&) const = default;
};

}  // namespace plumloft
