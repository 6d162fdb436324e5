#include "tables/pra_columns.h"

#include "link/protocol.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

namespace rec = link::protocol::forwarding;

const ForwardingColumn kColumns[] = {
    {.Field = {.Get = [](const Forwarding& f) { return f.Number; },
               .Set = [](Forwarding& f, int16_t v) { f.Number = v; }},
     .File = {.Form = ForwardingFile::RowNumber, .Column = 0},
     .Grid = {.Header = ";  Номер  "_cp},
     .Label = nullptr},
    {.Field = {.Get = [](const Forwarding& f) { return f.Target; },
               .Set = [](Forwarding& f, int16_t v) { f.Target = v; }},
     .Record = {.Form = ForwardingRecord::ExtensionIndex, .Byte = rec::kTarget},
     .File = {.Form = ForwardingFile::Extension, .Column = 3},
     .Grid = {.Header = ";    Адрес  "_cp, .Editable = true, .Check = ForwardingCheck::Extension}},
};

}  // namespace

std::span<const ForwardingColumn> ForwardingColumns() { return kColumns; }

}  // namespace kvt::stnprog
