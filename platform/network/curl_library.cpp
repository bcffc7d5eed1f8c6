#include "platform/network/curl_library.h"

#include <dlfcn.h>

#include <optional>

namespace plumloft {
namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<CurlLibrary> open() {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return std::nullopt;
    }
    CurlLibrary curl{};
    const bool complete =
        resolve(library, "curl_global_init", curl.global_init) && resolve(library, "curl_easy_init", curl.easy_init) &&
        resolve(library, "curl_easy_setopt", curl.easy_setopt) && resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
        resolve(library, "curl_easy_cleanup", curl.easy_cleanup) && resolve(library, "curl_easy_strerror", curl.easy_strerror) &&
        resolve(library, "curl_slist_append", curl.slist_append) &&
        resolve(library, "curl_slist_free_all", curl.slist_free_all) && resolve(library, "curl_multi_init", curl.multi_init) &&
        resolve(library, "curl_multi_add_handle", curl.multi_add_handle) &&
        resolve(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
        resolve(library, "curl_multi_perform", curl.multi_perform) &&
        resolve(library, "curl_multi_info_read", curl.multi_info_read) && resolve(library, "curl_multi_poll", curl.multi_poll) &&
        resolve(library, "curl_multi_wakeup", curl.multi_wakeup) && resolve(library, "curl_multi_cleanup", curl.multi_cleanup);
    if (!complete) {
        // An older libcurl without one of them: the client reports that it cannot send.
        dlclose(library);
        return std::nullopt;
    }
    // Once per process, before any handle exists, as libcurl asks.
    curl.global_init(CURL_GLOBAL_DEFAULT);
    return curl;
}

}  // namespace

const CurlLibrary* CurlLibrary::load() {
    static const std::optional<CurlLibrary> library = open();
    return library ? &*library : nullptr;
}

}  // namespace plumloft
