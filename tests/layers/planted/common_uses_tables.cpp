// Compiled on the include path of src/common: a folder above it is not there,
// so the include does not compile.
#include "tables/tables.h"
