#include "symbol/placement.h"
