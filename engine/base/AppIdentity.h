#pragma once

#include <string>

namespace engine {

// Who the app is, as its platform tells the engine: the names of its data
// folder, and how it shows itself on the network. Until a platform sets one
// the app has no data folder, sends no user agent and probes no page.
struct AppIdentity {
    std::string organisation;  // the data folder is <data home>/<organisation>/<application>/
    std::string application;
    std::string userAgent;
    std::string probeUrl;  // the page fetched to see whether the internet is reachable
};

void setAppIdentity(AppIdentity identity);
const AppIdentity& appIdentity();
// The page fetched to see whether the internet is reachable: the identity's
// probe address ("" until the platform sets one).
const char* defaultProbeUrl();

}  // namespace engine
