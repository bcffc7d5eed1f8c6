#include "PlumLoft/startup/remote_config_source.h"

namespace plumloft {
namespace {

RemoteConfigSource*& installedSource() {
    static RemoteConfigSource* source = nullptr;
    return source;
}

}  // namespace

RemoteConfigSource& RemoteConfigSource::shared() {
    static RemoteConfigSource none;
    RemoteConfigSource* source = installedSource();
    return source ? *source : none;
}

void RemoteConfigSource::setShared(RemoteConfigSource* source) {
    installedSource() = source;
}

}  // namespace plumloft
