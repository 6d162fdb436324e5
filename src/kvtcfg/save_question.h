// The key hook of both settings forms: Esc asks whether to keep the edits.
#pragma once

#include "common/colors.h"
#include "textwin/form.h"

namespace kvt::kvtcfg {

// Esc asks "Сохранить данные:"; " Да " turns it into F10, which completes the
// form, anything else leaves it Esc. F10 itself completes the form.
textwin::FormHook SaveQuestion(const common::MenuColors& colors);

}  // namespace kvt::kvtcfg
