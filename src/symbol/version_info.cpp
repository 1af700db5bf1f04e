#include "symbol/version_info.h"
