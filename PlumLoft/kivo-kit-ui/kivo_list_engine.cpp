#include "PlumLoft/kivo-kit-ui/kivo_list_engine.h"

#include "PlumLoft/cloud/kivo_cloud_service.h"

namespace plumloft {

KivoExitCopy kivoExitCopy(const KivoListEngine& engine, const Kivo& kivo) {
    return KivoExitCopy::make(kivo, engine.members(kivo.id), engine.isBlocking(kivo.id));
}

}  // namespace plumloft
