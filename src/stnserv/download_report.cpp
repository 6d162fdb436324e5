/*
 * Turns a finished DownloadTally into one line of CP866 text for the user. DownloadSummary joins
 * how the download ended, the counts with the output name, and the state of the exchange's buffer;
 * TellDownload passes that line on.
 */
#include "stnserv/download_report.h"

#include <string.h>

#include <csignal>

#include "common/format.h"
#include "common/user_notes.h"
#include "stnserv/interrupt.h"
#include "text/cp866.h"

namespace kvt::stnserv {

namespace {

// Ctrl-C is the user's; any other signal is named.
std::string Interrupted() {
  const int sig = InterruptSignal();
  if (sig == 0 || sig == SIGINT) return "загрузка прервана пользователем"_cp;
  // The abbreviation comes without its prefix: SIGTERM gives "TERM", and the format adds "SIG". An
  // unknown number gives null and is shown as "SIG?".
  const char* name = sigabbrev_np(sig);
  return common::Format("загрузка прервана сигналом SIG%s"_cp, name ? name : "?");
}

std::string HowItEnded(DownloadTally::End how) {
  switch (how) {
    case DownloadTally::End::Finished: return "загрузка закончена"_cp;
    case DownloadTally::End::Interrupted: return Interrupted();
    // Failed is also the tally's initial value, so a download that returned early reads as an
    // error here.
    default: return "загрузка не закончена из-за ошибки"_cp;
  }
}

std::string BufferLeft(DownloadTally::Buffer left) {
  switch (left) {
    case DownloadTally::Buffer::Empty: return "буфер станции пуст"_cp;
    case DownloadTally::Buffer::NotEmpty: return "в буфере станции остались записи для следующего запуска"_cp;
    case DownloadTally::Buffer::Untouched: return "из буфера станции ничего не получено"_cp;
    default: return "остались ли записи в буфере станции, неизвестно"_cp;
  }
}

}  // namespace

std::string DownloadSummary(const DownloadTally& t, const std::string& outName) {
  const bool finished = t.How == DownloadTally::End::Finished;
  std::string line = HowItEnded(t.How) + ": "_cp;
  line += finished ? "сохранено записей: "_cp : "до этого сохранено записей: "_cp;
  // The name is appended, not put through Format, so a percent sign in it stays plain text.
  line += common::Format("%d", t.Stored) + " в "_cp + outName;
  line += common::Format(", пропущено меток: %d; "_cp, t.Markers);
  return line + BufferLeft(t.Left);
}

void TellDownload(const Stnserv& s, const DownloadTally& tally) {
  common::TellUser(DownloadSummary(tally, s.OutName), true);
}

}  // namespace kvt::stnserv
