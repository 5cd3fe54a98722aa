#include "uIPCASP.h"
