#include "symbol/function_patterns.h"
