// A dBASE file opened through shapelib with the layer's own I/O hooks (the
// file named, whatever its extension), for reading only.
#pragma once

#include <shapefil.h>

#include <string>

namespace kvt::dbase {

// Opens the file at a Linux path for reading its fields; nullptr when it is
// missing or its header is no dBASE header (the count of records is not
// checked: the reader counts the records the file holds). Closed with
// DBFClose.
DBFHandle OpenDbfForReading(const std::string& path);

}  // namespace kvt::dbase
