/*
 * Runs the editor's main menu around one load and one store of the buffers. RunSettingsMenu fills
 * them, the menu items open the forms that edit them, and the lines are written once the menu has
 * ended, if a form set Changed.
 */
#include "kvtcfg/settings_menu.h"

#include "common/dos_path.h"
#include "dialogs/dialogs.h"
#include "kvtcfg/billing_form.h"
#include "kvtcfg/general_form.h"
#include "text/cp866.h"
#include "textwin/toolkit.h"

namespace kvt::kvtcfg {

namespace {

namespace tw = textwin;

constexpr int kTagGeneral = 1, kTagBilling = 2, kTagExit = 3;

// The actions hold k by reference, so it must outlive the menu. Without the billing program its
// item cannot be selected.
tw::Menu DefineMenu(KvtCfg& k, bool billing) {
  const common::MenuColors& c = k.Colors.MenuCyan;
  tw::Menu menu;
  menu.items = {
      {1, 2, "     Общие     "_cp, static_cast<uint8_t>("О"_cp[0]), kTagGeneral, 0, [&k] { RunGeneralForm(k); }},
      {2, 2, "  Тарификации  "_cp, static_cast<uint8_t>("Т"_cp[0]), kTagBilling, billing ? 0 : tw::kItemNoSelect,
       [&k] { RunBillingForm(k); }},
      {3, 2, "     Выход     "_cp, static_cast<uint8_t>("К"_cp[0]), kTagExit, tw::kItemEndsMenu, nullptr},
  };
  menu.firstTag = kTagExit;
  menu.layout = tw::MenuLayout::Vertical;
  menu.attrs = {common::Attr(c.Text), common::Attr(c.Hot), common::Attr(c.NoSel), common::Attr(c.Bar)};
  return menu;
}

bool OpenMenuWindow(const common::MenuColors& c) {
  const dialogs::Box box = dialogs::PlaceBox(19, 5);
  if (!tw::OpenWindow(box.Top, box.Left, box.Bottom, box.Right, tw::kBorderSingle, common::Attr(c.Border),
                      common::Attr(c.Window)))
    return false;
  dialogs::AddShadow();
  // A failure here leaves the window open; the caller closes it.
  return tw::SetTitle("  Установки: "_cp, tw::kTitleCentre, common::Attr(c.Window));
}

}  // namespace

bool RunSettingsMenu(KvtCfg& k) {
  const bool billing = common::FileExists(kBillingProgram);
  k.Bufs.Fill(k.Cfg);
  const int windowsBefore = tw::WindowCount();
  bool ok = OpenMenuWindow(k.Colors.MenuCyan);
  // Esc also gives a negative result, so the error code tells it from a failure.
  if (ok) ok = tw::RunMenu(DefineMenu(k, billing)) >= 0 || tw::ErrorCode() == tw::err::kEsc;
  if (!ok) {
    // Closes whatever was opened since the count was taken, keeping the error code across the
    // calls.
    const int code = tw::ErrorCode();
    while (tw::WindowCount() > windowsBefore) tw::CloseWindow();
    tw::SetErrorCode(code);
    k.Err.SetErr(kProgramName, common::ERR_CXL, nullptr);
    return false;
  }
  if (k.Cfg.Changed) k.Bufs.Store(k.Cfg);
  tw::CloseWindow();
  return true;
}

}  // namespace kvt::kvtcfg
