#include "symbol/penalty.h"
