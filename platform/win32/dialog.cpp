// Placeholder until the Win32 dialog lands.
#include "platform/dialog.h"
