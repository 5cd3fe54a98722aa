#include "JanelasSIOPS.h"
