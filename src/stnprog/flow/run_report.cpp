/*
 * Keeps the state of each table while the exchange is programmed and words it as one line, used
 * both for the final report and for a run cut by a signal. Each recorded step that changes the
 * line rebuilds it in advance, because a signal handler may not allocate or format. The calls go
 * BeginProgramming, then TableBegun, RecordSent and RecordTaken, and TableWritten for each table,
 * then EndProgramming. The prepared line lives in file-wide storage, so it serves one programming
 * run at a time.
 */
#include "stnprog/flow/run_report.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "common/format.h"
#include "common/user_notes.h"
#include "signals/chained_handler.h"
#include "text/cp866.h"
#include "text/terminal_charset.h"

namespace kvt::stnprog {

namespace {

// kNotReached must stay 0, since the class zero-initialises state_.
enum TableState { kNotReached = 0, kWritten = 1, kFailed = 2 };

std::string Joined(const std::vector<int>& tables) {
  std::string out;
  for (int t : tables) out += (out.empty() ? "" : ", ") + std::string(kTableList[t].Texts.Name);
  return out;
}

// The programming line for a signal, ready in UTF-8: two buffers, the one
// not being filled is the one the handler writes.
constexpr std::size_t kSignalLineChars = 1024;
char g_signalLines[2][kSignalLineChars];
// Atomic because the handler can interrupt the program between any two steps of publishing.
std::atomic<int> g_signalLine{-1};  // -1: not programming

// Runs when a terminating signal ends the program (async-signal-safe).
void WriteSignalLine() {
  // Read once, so that the test and the buffer chosen rest on the same value.
  const int line = g_signalLine.load();
  if (line < 0) return;
  const char* text = g_signalLines[line];
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

constinit signals::ChainedHandler g_signalHandler{WriteSignalLine};

}  // namespace

void RunReport::Tell(const std::string& cp866) { common::TellUser(cp866); }

void RunReport::Done(const std::string& cp866) { common::TellUserDone(cp866); }

void RunReport::Identified(const StationEnv& env) {
  Done(common::Format("станция опознана: модель %i, версия %s, СЛ: %i, АЛ: %i, домофон: %s"_cp, env.Model,
                      env.Version.c_str(), env.Trunks, env.Extensions, env.Intercom ? "есть"_cp : "нет"_cp));
}

void RunReport::ReadFromExchange() { Done("таблицы прочитаны из станции: все шесть"_cp); }

void RunReport::ReadFromFile(const std::string& name, const std::vector<int>& lacking) {
  std::string line = common::Format("таблицы прочитаны из файла %s"_cp, name.c_str());
  if (!lacking.empty())
    line += common::Format("; в файле нет разделов таблиц: %s (они остались по умолчанию)"_cp, Joined(lacking).c_str());
  Done(line);
}

// Publishing at once means that a signal before the first record already reports that no table was
// written.
void RunReport::BeginProgramming() {
  for (int& s : state_) s = kNotReached;
  current_ = -1;
  PublishSignalLine();
}

// No publishing is needed: until a record is sent, the table still counts as not written and the
// line reads the same.
void RunReport::TableBegun(int table) {
  current_ = table;
  sent_ = taken_ = 0;
}

void RunReport::RecordSent() {
  ++sent_;
  PublishSignalLine();
}

void RunReport::RecordTaken() {
  ++taken_;
  PublishSignalLine();
}

// A failure sticks: a later success for the same table does not turn it back to written. Clearing
// current_ also ends its partial state, although sent_ keeps its count until the next TableBegun.
void RunReport::TableWritten(int table, bool ok) {
  if (state_[table] != kFailed) state_[table] = ok ? kWritten : kFailed;
  current_ = -1;
  PublishSignalLine();
}

// The mask keeps the code to two hex digits even when it arrives as a negative int: -1 prints as
// FF.
void RunReport::RequestFailed(int code, const std::string& why) {
  Tell(common::Format("запрос %02X при программировании станции не выполнен: %s"_cp, code & 0xFF, why.c_str()));
}

void RunReport::EndProgramming() {
  // The interrupted line is withdrawn from both places, the buffers and the held notes, before the
  // final one is told, so that a later signal does not report the programming as broken off.
  g_signalLine.store(-1);
  common::HoldSignalLine("");
  Tell(ProgrammingLine(true));
}

void RunReport::Saved(const std::string& name) {
  Done(common::Format("таблицы сохранены в файле %s"_cp, name.c_str()));
}

void RunReport::BackupSaved(const std::string& name) {
  Done(common::Format("таблицы станции до программирования сохранены в файле %s"_cp, name.c_str()));
}

std::string RunReport::ProgrammingLine(bool ended) const {
  std::vector<int> written, failed, missed;
  // A table a signal cut after some of its records were sent holds some of
  // them: it is neither written nor as it was.
  const int partial = sent_ > 0 ? current_ : -1;
  for (int t = 0; t < kTableCount; ++t) {
    // Left out of the three lists, since it gets its own part of the line with the record counts.
    // With 5 records sent and 4 taken, both numbers are shown.
    if (t == partial) continue;
    (state_[t] == kWritten ? written : state_[t] == kFailed ? failed : missed).push_back(t);
  }
  if (ended && failed.empty() && missed.empty()) return "станция запрограммирована: записаны все шесть таблиц"_cp;
  std::string line = ended ? "станция запрограммирована не полностью"_cp : "программирование станции прервано"_cp;
  line += "; записаны таблицы: "_cp + (written.empty() ? "нет"_cp : Joined(written));
  if (!failed.empty()) line += "; с ошибкой: "_cp + Joined(failed);
  if (partial >= 0)
    line += common::Format("; записаны частично: %s (записей отправлено: %i, принято станцией: %i)"_cp,
                           kTableList[partial].Texts.Name, sent_, taken_);
  if (!missed.empty()) line += "; не записаны: "_cp + Joined(missed);
  return line + "; повторите программирование"_cp;
}

void RunReport::PublishSignalLine() const {
  const std::string line = text::ToTerminal("Stnprog: " + ProgrammingLine(false)) + "\n";
  // While the screen is up the line goes after the kept lines, once the
  // terminal is given back.
  if (common::NotesHeld()) {
    // Silences the handler first, so that it does not write across the screen while the held line
    // takes over.
    g_signalLine.store(-1);
    common::HoldSignalLine(line);
    return;
  }
  common::HoldSignalLine("");
  // Picks the buffer not in use: 0 after -1 or 1, and 1 after 0. The index is stored only once the
  // text is complete; the other order could let a signal write a half-filled line.
  const int next = g_signalLine.load() == 0 ? 1 : 0;
  std::snprintf(g_signalLines[next], kSignalLineChars, "%s", line.c_str());
  g_signalLine.store(next);
}

// Can be installed long before programming starts, because the handler writes nothing while the
// index is -1.
void RunReport::InstallSignalLine() { g_signalHandler.Install(); }

}  // namespace kvt::stnprog
