#include "dictionary/HelperRoutines.h"
