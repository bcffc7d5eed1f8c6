#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <compare>
#include <optional>

namespace plumloft {

// The fields of a document: string keys to values. A value is one of: null (an invalid QVariant or
// std::nullptr_t), bool, a whole number (any integer type, kept as 64 bits), a double, a QString, a
// QByteArray, a QDateTime (a time stamp, as other clients may store), a QVariantList of values, a QVariantMap
// of values. Writes may also hold FieldValue transforms. Whole numbers and doubles stay apart: 1 and 1.0 are
// stored as written, though they compare equal in queries and array transforms, as the hosted service does.
using DocumentData = QVariantMap;

// A write-only value that transforms what is stored instead of replacing it.
class FieldValue {
public:
    enum class Kind { arrayUnion, arrayRemove };

    FieldValue() = default;
    // Appends each element that the stored array lacks; a missing or non-array field becomes the elements.
    static QVariant arrayUnion(const QVariantList& elements);
    // Removes every element equal to one of these; a missing or non-array field becomes an empty array.
    static QVariant arrayRemove(const QVariantList& elements);
    // The transform a value holds, when it holds one.
    static std::optional<FieldValue> from(const QVariant& value);

    Kind kind() const { return kind_; }
    const QVariantList& elements() const { return elements_; }
    bool operator==(const FieldValue&) const = default;

private:
    FieldValue(Kind kind, QVariantList elements) : kind_(kind), elements_(std::move(elements)) {}
    Kind kind_ = Kind::arrayUnion;
    QVariantList elements_;
};

// A path to a field inside a document: "settings.radius" is {"settings", "radius"}.
class FieldPath {
public:
    FieldPath() = default;
    explicit FieldPath(QStringList segments) : segments_(std::move(segments)) {}
    // Splits at dots; absent when a segment is empty.
    static std::optional<FieldPath> fromDotted(const QString& dotted);

    const QStringList& segments() const { return segments_; }
    bool isEmpty() const { return segments_.isEmpty(); }
    QString dotted() const { return segments_.join(QLatin1Char('.')); }
    // Whether `other` lies inside this path (or is this path).
    bool isPrefixOf(const FieldPath& other) const;
    FieldPath appending(const QString& segment) const;
    bool operator==(const FieldPath&) const = default;
    bool operator<(const FieldPath& other) const { return segments_ < other.segments_; }

private:
    QStringList segments_;
};

// A point in time as the service keeps it: seconds since 1970 and nanoseconds.
struct Timestamp {
    qint64 seconds = 0;
    int nanos = 0;

    static std::optional<Timestamp> fromRfc3339(const QString& text);
    static Timestamp fromNanoseconds(qint64 nanoseconds);
    QString toRfc3339() const;
    qint64 toNanoseconds() const { return seconds * 1'000'000'000 + nanos; }
    double secondsSince1970() const { return double(seconds) + nanos / 1e9; }
    auto operator<=>(const Timestamp&) const = default;
};

namespace documentvalue {

enum class Kind { null, boolean, integer, number, string, bytes, timestamp, array, map, fieldValue, unsupported };

Kind kindOf(const QVariant& value);
// The value in its stored form: integers as qint64, floats as double, string lists as lists; unsupported
// kinds unchanged.
QVariant normalized(const QVariant& value);
DocumentData normalized(const DocumentData& data);
// The service's equality: numbers by value (1 == 1.0), NaN equal to NaN, arrays and maps element by element.
bool equal(const QVariant& a, const QVariant& b);
bool equal(const DocumentData& a, const DocumentData& b);
// The first value that cannot be stored, as a message naming its field; absent when all can. FieldValues
// are accepted only where `allowTransforms` says so, and never inside arrays.
std::optional<QString> validationError(const DocumentData& data, bool allowTransforms);
// The value at `path`, or an invalid QVariant (with *found false) when there is none.
QVariant valueAt(const DocumentData& data, const FieldPath& path, bool* found = nullptr);

}  // namespace documentvalue
}  // namespace plumloft

Q_DECLARE_METATYPE(plumloft::FieldValue)
