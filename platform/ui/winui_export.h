// Visibility of the windowing layer's entry points.  Server modules are
// built with hidden symbols; what they call in libwinui must stay visible so
// that the host and every module share the one process-wide window table.
#pragma once

#if defined(_WIN32)
#define WINUI_API
#else
#define WINUI_API __attribute__((visibility("default")))
#endif
