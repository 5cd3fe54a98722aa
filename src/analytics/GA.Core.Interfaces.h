#pragma once

// The analytics interfaces live in GA.Interfaces.h; kept for code that
// includes them by this name.
#include "GA.Interfaces.h"
