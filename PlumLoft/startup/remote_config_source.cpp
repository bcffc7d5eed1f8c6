#include "PlumLoft/startup/remote_config_source.h"

namespace plumloft {
namespace {

RemoteConfigSource*& installed() {
    static RemoteConfigSource* source = nullptr;
    return source;
}

}  // namespace

RemoteConfigSource& RemoteConfigSource::shared() {
    static RemoteConfigSource none;
    RemoteConfigSource* source = installed();
    return source ? *source : none;
}

void RemoteConfigSource::setShared(RemoteConfigSource* source) {
    installed() = source;
}

}  // namespace plumloft
