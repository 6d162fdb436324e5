// Compiled on the include path of src/common: a folder below it is there.
#include "text/cp866.h"
