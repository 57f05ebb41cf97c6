// The integer test, shared with the platform core (which the INI file
// reader needs it in); see platform/IsInteger.h.
#pragma once

#include "platform/IsInteger.h"
