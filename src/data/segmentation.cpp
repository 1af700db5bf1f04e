#include "data/segmentation.h"
