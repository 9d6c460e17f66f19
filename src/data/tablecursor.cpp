#include "data/tablecursor.h"
