#include "ecc/reed_solomon.h"
