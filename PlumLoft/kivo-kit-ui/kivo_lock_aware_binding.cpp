#include "PlumLoft/kivo-kit-ui/kivo_lock_aware_binding.h"

#include "PlumLoft/model/kivo_tightening.h"

namespace plumloft {

viewkit::Binding<Kivo> kivoLockAwareBinding(KivoRecordAccess access, QString kivoId, Kivo fallback,
                                            std::function<void(const Kivo&)> onLocked) {
    return viewkit::Binding<Kivo>([access, kivoId, fallback] { return access.kivo(kivoId).value_or(fallback); },
                                  [access, kivoId, onLocked](Kivo edited) {
                                      const std::optional<Kivo> stored = access.kivo(kivoId);
                                      if (stored && access.isSettingsLocked(*stored) && !isTighteningEdit(*stored, edited)) {
                                          if (onLocked) {
                                              onLocked(*stored);
                                          }
                                          return;
                                      }
                                      access.updateKivo(edited);
                                  });
}

}  // namespace plumloft
