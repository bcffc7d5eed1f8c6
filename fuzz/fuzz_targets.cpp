#include "fuzz/fuzz_targets.h"

#include <cstdio>
#include <cstdlib>

namespace plumloft::fuzz {

const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"websocket_message", websocketMessage},
        {"group_list", groupList},
        {"day_log", dayLog},
        {"ledger", ledger},
        {"opens_table", opensTable},
        {"defaults_file", defaultsFile},
        {"desktop_entry", desktopEntry},
        {"adult_site_list", adultSiteList},
        {"block_page_address", blockPageAddress},
        {"favicon_page", faviconPage},
        {"update_feed", updateFeed},
        {"loopback_http", loopbackHttp},
        {"kivo_document", kivoDocument},
        {"kivo_frame", kivoFrame},
        {"native_message", nativeMessage},
    };
    return all;
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace plumloft::fuzz
