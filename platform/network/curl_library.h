#pragma once

#include <curl/curl.h>

namespace plumloft {

// libcurl, opened when the first request is sent instead of with the program: it and the TLS, Kerberos, LDAP
// and SSH libraries it brings are a large share of what the dynamic loader does at start, and most runs send
// nothing before their first window. Only the functions the HTTP client calls.
struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_cleanup) multi_cleanup;

    // The library, opened on the first call from any thread and kept open; null when it or one of these
    // functions is missing.
    static const CurlLibrary* load();
};

}  // namespace plumloft
