// The editors' titles and labels; they live with the tables
// (tables/table_labels), where stndiff names its differences with them too.
#pragma once

#include "tables/table_labels.h"
