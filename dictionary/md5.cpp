#include "dictionary/md5.h"
