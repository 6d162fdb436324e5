// The billing settings form: stations served, print device, firm name and
// tax on the invoice, what calls count, language, organisation coefficients.
#pragma once

#include <string>

#include "kvtcfg/kvt_cfg.h"

namespace kvt::kvtcfg {

void RunBillingForm(KvtCfg& k);

// The field checks (0 accepts, else the cursor stays in the field).
// Station count 1 to 99: the station table for that many stations is edited
// (a saved table's letters go into the line-5 buffer at once, the count only
// when the form is completed); else a message.
int CheckStationCount(std::string& text, KvtCfg& k);
// Tax 0 to 99.9 and coefficient 0 to 9.99: the text becomes the value in
// fixed width (four "*" when it does not fit); out of range, a message.
int CheckTax(std::string& text, const common::ColorSets& colors);
int CheckCoefficient(std::string& text, const common::ColorSets& colors);

// A decimal real as the checks read it: leading blanks skipped, up to the
// first character that cannot continue a number; 0 when there is none.
double ReadReal(const char* text);

}  // namespace kvt::kvtcfg
