/*
 * Holds the current error, words it and ends the program with it. ReportErr composes Msg from
 * place, code and detail and passes it to ShowErr, which picks the window or the console. Changing
 * the place, detail or usage clears Shown, which lets a message appear again. The exits keep one
 * order: clean-up, error text, added steps, end of the process.
 */
#include "common/err_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/console.h"
#include "signals/end_by_signal.h"
#include "text/cp866.h"

namespace kvt::common {

namespace {

// Appends src to dst (capacity cap + 1 bytes), cutting what does not fit.
void Append(char* dst, std::size_t cap, const char* src) {
  std::size_t len = std::strlen(dst);
  while (*src && len < cap) dst[len++] = *src++;
  dst[len] = '\0';
}

void Copy(char* dst, std::size_t cap, const char* src) {
  dst[0] = '\0';
  Append(dst, cap, src ? src : "");
}

}  // namespace

ErrReport::ErrReport(bool withShown) : withShown_(withShown) {}

void ErrReport::SetDefs(const ErrDef* table, int16_t count) {
  Defs = table;
  KolDefs = count;
}

void ErrReport::SetUsage(const char* usage) {
  Usage = usage;
  Shown = 0;
}

void ErrReport::SetPlace(const char* place) {
  Place = place ? place : "";
  Shown = 0;
}

void ErrReport::ResetPlace() { SetPlace(""); }

void ErrReport::ClearMsg() {
  Msg[0] = '\0';
  Shown = 0;
}

void ErrReport::ClearDetail() {
  Detail[0] = '\0';
  Shown = 0;
}

void ErrReport::SetDetail(const char* detail) {
  Copy(Detail, kDetailChars, detail);
  Shown = 0;
}

// With both texts null Shown stays as it is, since SetCode does not clear it.
void ErrReport::SetErr(const char* place, int16_t code, const char* detail) {
  if (place) SetPlace(place);
  SetCode(code);
  if (detail) SetDetail(detail);
}

void ErrReport::ComposeMsg() {
  const char* text = nullptr;
  if (KolDefs != 0) {
    if (!Defs) {
      text = "Нет массива определения ошибок"_cp;
    } else {
      for (int16_t i = 0; i < KolDefs; ++i) {
        if (Defs[i].Code == Code) {
          text = Defs[i].MsgText;
          break;
        }
      }
    }
  }
  // The toolkit's text only replaces one already found: with KolDefs 0, code 7 reads as unknown
  // like any other.
  if (text && Code == ERR_CXL) text = hooks_ ? hooks_->ToolkitErrorText() : "No error";
  Copy(Msg, kMsgChars, Place);
  Append(Msg, kMsgChars, " -- ");
  if (text) {
    Append(Msg, kMsgChars, text);
  } else {
    Append(Msg, kMsgChars, "Неизвестный номер ошибки"_cp);
    // The number overwrites the stored detail and so ends the message: code 99 without a row gives
    // "99" there.
    std::snprintf(Detail, sizeof Detail, "%d", Code);
  }
  Append(Msg, kMsgChars, " ");
  Append(Msg, kMsgChars, Detail);
}

void ErrReport::ReportErr() {
  ComposeMsg();
  ShowErr(Msg);
}

void ErrReport::ShowErr(const char* text) {
  if (withShown_) {
    if (Shown) return;
    Shown = 1;
  }
  // When the hook returns false the text falls through to the console.
  if (InWindow == 1 && hooks_ && hooks_->ShowInWindow(text)) return;
  ConsoleWrite("\n");
  ConsoleWrite((Code == ERR_CMDLINE && Usage) ? Usage : text);
  ConsoleWrite("\n");
  ConsoleFlush();
}

void ErrReport::RunCleanUp() {
  if (!hooks_ || cleanedUp_) return;
  cleanedUp_ = true;  // a failure inside the clean-up ends without running it again
  hooks_->CleanUp();
}

void ErrReport::RunAfterMessage() {
  for (auto& step : afterMessage_) {
    auto run = step;
    step = nullptr;  // a step that ends the program itself is not run twice
    if (run) run();
  }
}

void ErrReport::Finish(bool reportEnd) {
  RunCleanUp();
  // Code is read after the clean-up, so an error stored during it is reported and becomes the exit
  // status.
  if (Code != ERR_NONE && (reportEnd || Code != ERR_END)) ReportErr();
  ConsoleFlush();
  RunAfterMessage();
}

void ErrReport::Exit(bool reportEnd) {
  Finish(reportEnd);
  std::exit(Code);
}

void ErrReport::ExitKilledBy(int signal, bool reportEnd) {
  Finish(reportEnd);
  signals::EndBySignal(signal);
}

void ErrReport::ExitOnFault(int16_t code, const char* text) {
  Code = code;
  RunCleanUp();
  ConsoleFlush();
  // Written directly, not through ShowErr, so neither Shown nor window mode can hold the text
  // back.
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  RunAfterMessage();
  std::exit(Code);
}

bool ErrReport::AddAfterMessage(void (*step)()) {
  for (auto& slot : afterMessage_) {
    // Slots fill from the front, so a step already added is met before the first empty slot. With
    // four different steps held, a fifth gets false.
    if (slot == step) return true;
    if (!slot) {
      slot = step;
      return true;
    }
  }
  return false;
}

}  // namespace kvt::common
