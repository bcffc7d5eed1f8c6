#include "PlumLoft/model/spare_fields.h"

#include "PlumLoft/model/record_json.h"

namespace plumloft {

void SpareFields::readJson(json::Reader& reader, bool required) {
    record_json::readBools(reader, {&bool1, &bool2, &bool3, &bool4}, required);
    record_json::readInts(reader, {&int1, &int2}, required);
    record_json::readStrings(reader, {&string1, &string2, &string3}, required);
}

void SpareFields::writeJson(QJsonObject& object) const {
    record_json::writeBools(object, {bool1, bool2, bool3, bool4});
    record_json::writeInts(object, {int1, int2});
    record_json::writeStrings(object, {string1, string2, string3});
}

}  // namespace plumloft
