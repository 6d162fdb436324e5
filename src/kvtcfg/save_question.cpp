/*
 * Makes the hook that may swap Esc for F10 and flags F10 as completing the form; it holds the
 * colours by reference, so they must outlive the run.
 */
#include "kvtcfg/save_question.h"

#include "dialogs/dialogs.h"
#include "text/cp866.h"
#include "textwin/keys.h"

namespace kvt::kvtcfg {

namespace tw = textwin;

tw::FormHook SaveQuestion(const common::MenuColors& colors) {
  return [&colors](const tw::FormKey& k) {
    uint16_t key = k.key;
    if (key == tw::key::kEsc) {
      static const char* const kButtons[] = {" Да "_cp, " Нет "_cp};
      if (dialogs::AskChoice("Сохранить данные:"_cp, kButtons, 2, colors) == 1) key = tw::key::kF10;
    }
    return tw::FormHookResult{key, key == tw::key::kF10};
  };
}

}  // namespace kvt::kvtcfg
