// ErrReport: the program's one error state. Failing routines store a code, a
// place name and a detail; the exit routine composes the message and shows it
// in the toolkit's error box or on the console, then ends with the code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvt::common {

struct ErrDef {
  int16_t Code;
  const char* MsgText;  // CP866
};

// Error codes shared by the three programs.
enum ErrCode : int16_t {
  ERR_NONE = 0,
  ERR_ABNORMAL = 1,
  ERR_END = 2,
  ERR_CMDLINE = 3,
  ERR_COM = 4,
  ERR_MEMORY = 5,
  ERR_CODEBASE = 6,
  ERR_CXL = 7,
  ERR_DOS = 8,
  ERR_FILE_CREATE = 30,
  ERR_FILE_OPEN = 31,
  ERR_FILE_READ = 32,
  ERR_FILE_SEEK = 33,
  ERR_FILE_WRITE = 34,
  ERR_FILE_CLOSE = 35,
  ERR_FILE_DELETE = 36,
  ERR_FILE_FORMAT = 37,
  ERR_FILE_ACCESS = 38,
  ERR_BASE_CREATE = 40,
  ERR_BASE_OPEN = 41,
  ERR_BASE_READ = 42,
  ERR_BASE_SEEK = 43,
  ERR_BASE_WRITE = 44,
  ERR_BASE_CLOSE = 45,
  ERR_BASE_FORMAT = 46,
  ERR_BASE = 47,
  ERR_EXEC_ARGS = 50,
  ERR_EXEC_FILES = 51,
  ERR_EXEC_NOTFOUND = 52,
  ERR_EXEC_FORMAT = 53,
  ERR_EXEC_MEMORY = 54,
};

// The definition tables: the service program and the settings editor carry
// all 31 rows, the programming program 26 (no child-program rows).
struct ErrTable {
  const ErrDef* Rows;
  int16_t Count;
};
ErrTable FullErrTable();
ErrTable ProgErrTable();

// What the exit routine and the messages take from the program shell above
// this layer, which does not draw: the shell implements it and hands it to
// the program's ErrReport.
class ExitHooks {
 public:
  // The program's clean-up (outputs, databases, settings, the port) and the
  // screen's end; the exit routine runs it once, before the message.
  virtual void CleanUp() = 0;
  // Shows a window-mode message; false when no screen can be shown (no
  // terminal): the message then goes to the console.
  virtual bool ShowInWindow(const char* text) = 0;
  // Description of the toolkit's most recent error, used for code 7.
  virtual const char* ToolkitErrorText() = 0;

 protected:
  ~ExitHooks() = default;
};

class ErrReport {
 public:
  static constexpr std::size_t kMsgChars = 80;
  static constexpr std::size_t kDetailChars = 60;

  // withShown: the service program and the settings editor show a message at
  // most once between changes; the programming program shows it every time.
  explicit ErrReport(bool withShown = true);

  // The shell's hooks; null (the default): no clean-up, messages on the
  // console, code 7 with the text "No error".
  void SetHooks(ExitHooks* hooks) { hooks_ = hooks; }
  void SetDefs(const ErrDef* table, int16_t count);
  void SetDefs(ErrTable t) { SetDefs(t.Rows, t.Count); }
  void SetUsage(const char* usage);
  void SetWindowMode(int16_t flag) { InWindow = flag; }
  void SetCode(int16_t code) { Code = code; }
  void SetPlace(const char* place);
  void ResetPlace();
  void ClearMsg();
  void ClearDetail();
  void SetDetail(const char* detail);
  // place and detail may be null: then they stay as they are.
  void SetErr(const char* place, int16_t code, const char* detail);

  void ReportErr();
  void ShowErr(const char* text);

  // The exit routine: the clean-up, the code reported unless it means
  // success (and, where reportEnd is false, unless it is 2), the steps after
  // the message, then the end of the process with the code.
  [[noreturn]] void Exit(bool reportEnd);
  // The same routine for a run a signal stopped: after the same steps the
  // process ends as killed by the signal.
  [[noreturn]] void ExitKilledBy(int signal, bool reportEnd);
  // The same routine for a fault of the program found at run time (a bad
  // table index while EndOnFault is set): the clean-up, the fault's text on
  // standard error in place of the message, the steps after the message, the
  // end with the code.
  [[noreturn]] void ExitOnFault(int16_t code, const char* text);

  // A step the exit routine runs after the message and before the process
  // ends (lines for standard error once the terminal is given back), in the
  // order added; a step added again keeps its place. The steps run from the
  // exit routine itself, never from static destruction, so what they read is
  // still whole. Returns false when the fixed room for steps is full.
  bool AddAfterMessage(void (*step)());

  // Composes the message for the current code without showing it.
  void ComposeMsg();

  int16_t KolDefs = 0;
  int16_t InWindow = 0;
  int16_t Shown = 0;
  int16_t Code = 0;
  // Whether a fault found at run time ends the program (ExitOnFault) rather
  // than being refused and told to the caller; the program chooses it once.
  bool EndOnFault = false;
  char Msg[kMsgChars + 1] = {};
  char Detail[kDetailChars + 1] = {};
  const char* Place = "";
  const char* Usage = nullptr;
  const ErrDef* Defs = nullptr;

 private:
  static constexpr int kAfterMessageSlots = 4;

  // What both forms of the exit routine do before the process ends.
  void Finish(bool reportEnd);
  void RunCleanUp();
  void RunAfterMessage();

  bool withShown_;
  ExitHooks* hooks_ = nullptr;
  bool cleanedUp_ = false;
  void (*afterMessage_[kAfterMessageSlots])() = {};
};

}  // namespace kvt::common
