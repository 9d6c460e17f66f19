#include "app/helpers.h"
// (being written)
