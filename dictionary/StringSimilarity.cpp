#include "dictionary/StringSimilarity.h"
