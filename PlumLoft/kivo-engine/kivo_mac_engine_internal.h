#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <vector>

#include "PlumLoft/kivo-engine/kivo_mac_engine.h"
#include "PlumLoft/kivo-engine/kivo_ranging.h"
#include "PlumLoft/model/kivo.h"

namespace plumloft {

// What the blocking engine's questions read from any thread: the main thread publishes a new one after each
// change and never edits a published one.
struct KivoMacEngine::Snapshot {
    std::vector<Kivo> kivos;
    std::set<QString> blocking;
    std::map<QString, KivoRuntimeState> runtime;
};

namespace kivo_engine {

void kivoLog(const QString& message);
// ["a", "b"]: sorted, quoted, comma-separated.
QString idList(const std::set<QString>& ids);

}  // namespace kivo_engine
}  // namespace plumloft
