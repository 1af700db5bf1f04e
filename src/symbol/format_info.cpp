#include "symbol/format_info.h"
