// Which network the family calls answer from.  The simulated network is the
// default; CORVANE_BACKEND=samba (or the host's --backend samba) hands the
// families a backend implements to libwinsamba (platform/samba/), which
// answers them from a real Windows domain through Samba's client libraries.
// The families a backend does not implement still answer from the simulated
// network; a call of an implemented family the backend cannot make answers
// ERROR_NOT_SUPPORTED, as a server answers a call it does not offer.
#pragma once

#include <string>

#include "platform/platform_api.h"

namespace sim {

// The backends by name: "sim" (the simulated network) and "samba".
// Chooses `name` for this process, loading its library; returns why it
// cannot (unknown name, library missing or refused), empty on success.
// Called before the first family call; later calls change nothing and
// answer whether `name` is the backend in use.
PLATFORM_API std::string SelectBackend(const std::string& name);
// The name of the backend in use ("sim" until one is chosen).
PLATFORM_API std::string BackendName();

}  // namespace sim
