#include "tables/al_tbl.h"

#include <algorithm>

#include "common/format.h"
#include "common/format_fixed.h"
#include "common/tables_cfg.h"
#include "common/user_notes.h"
#include "link/packed_digits.h"
#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

namespace p = link::protocol::extension;

constexpr int kFirstNumber = 20;
constexpr int kPhonebookAt = 5;
constexpr int kMinLine = 41;
constexpr int kPriorityColumn = 39;
constexpr int kDirectColumn = 42;
// The highest priority the table's two digits hold.
constexpr int kMaxPriority = 99;
constexpr const char* kSet = "1 ";
constexpr const char* kBlank2 = "  ";

const char* const kTexts[AlTbl::kSettingRows] = {
    " Запрет инициирования 2-го соединения"_cp,
    " Разрешение включения охраны"_cp,
    " Запрет требования соединения"_cp,
    " Запрет переадресации "_cp,
    " Разрешение режима 'Не беспокоить'"_cp,
    " Запрет включения ГГС"_cp,
    " Запрет заказа соединения"_cp,
    " Запрет открывания двери"_cp,
    " Запрет выхода на все СЛ"_cp,
    " Запрет междугородней связи"_cp,
    " Запрет международной связи"_cp,
    " Запрет автодозвона"_cp,
    " Режим 'Факс' "_cp,
    " Прямой выход на СЛ (v12.1 и ниже)"_cp,
    " Запрет выхода на СЛ1"_cp,
    " Запрет выхода на СЛ2"_cp,
    " Запрет выхода на СЛ3"_cp,
    " Запрет выхода на СЛ4"_cp,
    " Запрет выхода на СЛ5"_cp,
    " Запрет выхода на СЛ6"_cp,
    " Приоритет"_cp,
    " Прямой вызов (v12.2 и выше)"_cp,
    " Редакция личной записной книжки"_cp,
};

// Mask bit -> setting row (-1 unused).
constexpr int kBitRow[32] = {0, 1, 2,  -1, -1, -1, -1, -1, 3,  4,  5,  6,  7,  -1, -1, -1,
                             8, 9, 10, 11, 12, 13, -1, -1, 14, 15, 16, 17, 18, 19, -1, -1};

// The mask bits that stand for a setting.
constexpr uint32_t SettingBits() {
  uint32_t m = 0;
  for (int b = 0; b < 32; ++b)
    if (kBitRow[b] >= 0) m |= 1u << b;
  return m;
}

// What of extension k's record the table has no room for, or the parameter
// file of software 10.x does not hold, told before the record is taken.
void TellUnkept(int k, const uint8_t* answer, int length, const StationEnv& env) {
  if (length <= 0) return;
  const uint32_t mask = link::ReadMask(answer);
  if (const uint32_t unknown = mask & ~SettingBits())
    common::TellUser(common::Format("АЛ%02i: биты %08X в станции не значат ни одной установки; в таблицах их нет"_cp,
                                    kFirstNumber + k, unknown));
  uint32_t fromEleven = 0;
  for (int b = 0; b < 32; ++b)
    if (AlTbl::FromEleven(b)) fromEleven |= mask & (1u << b);
  if (fromEleven != 0 && !env.Current().HasElevenSettings())
    common::TellUser(common::Format("АЛ%02i: установки версии 11 (биты %08X) в файл станции версии %s не попадают"_cp,
                                    kFirstNumber + k, fromEleven, env.Version.c_str()));
  if (length > p::kPriority && answer[p::kPriority] > kMaxPriority)
    common::TellUser(common::Format("АЛ%02i: приоритет %i в станции больше %i; в таблицах он %i"_cp, kFirstNumber + k,
                                    answer[p::kPriority], kMaxPriority, kMaxPriority));
}

std::string Two(std::string text) {
  text.resize(2, ' ');
  return text;
}

}  // namespace

AlTbl::Ext::Ext() : DirectCall(kBlank2) {
  for (std::string& s : Settings) s = kBlank2;
}

const char* AlTbl::SettingText(int row) { return kTexts[row]; }
int AlTbl::BitRow(int bit) { return kBitRow[bit]; }
bool AlTbl::FromEleven(int bit) { return bit == 2 || bit == 20 || bit == 21; }

void AlTbl::Decode(int k, const uint8_t* answer, int length) {
  if (length <= 0) return;
  Ext& e = Rec[k];
  const uint32_t mask = link::ReadMask(answer);
  for (int b = 0; b < 32; ++b)
    if (kBitRow[b] >= 0) e.Settings[kBitRow[b]] = (mask >> b) & 1 ? kSet : kBlank2;
  e.Settings[kPriorityRow] = Two(std::to_string(std::min<int>(answer[4], kMaxPriority)));
  const int at = e.Phonebook.Unpack(answer, length, kPhonebookAt);
  link::UnpackDigitsInto(answer + at, length - at, e.DirectCall, 2);
  e.Settings[kDirectCallRow] = e.DirectCall;
}

Bytes AlTbl::Encode(int k, Version version) const {
  const Ext& e = Rec[k];
  uint32_t mask = 0;
  for (int b = 0; b < 32; ++b)
    if (kBitRow[b] >= 0 && common::ReadDecimal(e.Settings[kBitRow[b]].c_str()) != 0) mask |= 1u << b;
  Bytes data(kPhonebookAt, 0);
  link::WriteMask(data.data(), mask);
  const long priority = common::ReadDecimal(e.Settings[kPriorityRow].c_str());
  data[4] = static_cast<uint8_t>(std::clamp<long>(priority, 0, 255));
  e.Phonebook.Pack(data);
  if (version.HasDirectCall()) {
    const Bytes direct = link::PackDigits(e.DirectCall, 2);
    data.insert(data.end(), direct.begin(), direct.end());
  }
  return data;
}

bool AlTbl::GetStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return ReadRecords(
      link, progress, std::min(env.Extensions, kRecords), kFirstRequest, [](int k) { return kFirstNumber + k; },
      [this, &env](int k, const uint8_t* answer, int n) {
        TellUnkept(k, answer, n, env);
        Decode(k, answer, n);
      });
}

bool AlTbl::PutStation(link::StationLink& link, const StationEnv& env, Progress& progress) {
  return WriteRecords(
      link, progress, std::min(env.Extensions, kRecords), kFirstRequest, [](int k) { return kFirstNumber + k; },
      [&](int k) { return Encode(k, env.Taken()); });
}

// A blank priority is written as two blanks, so that it reads back blank and
// the direct-call number stays at its column.
std::string AlTbl::SettingsLine(int k, const StationEnv& env) const {
  const Ext& e = Rec[k];
  // Software 10.x has no settings of 11: its file holds none, as its reader takes none.
  const bool eleven = env.Current().HasElevenSettings();
  std::string line = common::Format("%02i", kFirstNumber + k);
  for (int g = 0; g < 4; ++g) {
    line += ' ';
    for (int c = 0; c < 8; ++c) {
      const int row = kBitRow[8 * g + c];
      const bool held = eleven || !FromEleven(8 * g + c);
      line += row >= 0 && held && e.Settings[row][0] == '1' ? '1' : '0';
    }
  }
  const char p = e.Settings[kPriorityRow][0];
  const long priority = common::ReadDecimal(e.Settings[kPriorityRow].c_str());
  line += p >= '0' && p <= '9' ? common::Format(" %02li", priority) : std::string(3, ' ');
  if (env.Taken().HasDirectCall()) line += " " + e.DirectCall;
  return line;
}

void AlTbl::PutFile(std::string& out, const StationEnv& env) const {
  PutSection(out, 5, 0);
  for (int k = 0; k < std::min(env.Extensions, kRecords); ++k) PutLine(out, SettingsLine(k, env));
}

void AlTbl::PutLateFile(std::string& out, const StationEnv& env) const {
  for (int k = 0; k < std::min(env.Extensions, kRecords); ++k) Rec[k].Phonebook.PutFile(out, 5, kFirstNumber + k, 1);
}

int AlTbl::GetFile(LineReader& in, const StationEnv& env, int ppp) {
  if (ppp == 0) return GetSettings(in, env);
  const int k = ppp - kFirstNumber;
  if (k < 0 || k >= std::min(env.Extensions, kRecords)) return kMalformed;
  return Rec[k].Phonebook.GetFile(in, 1);
}

// The priority is the number in columns 39-40; two blanks there are a blank
// priority.
int AlTbl::GetSettings(LineReader& in, const StationEnv& env) {
  const bool oldVersion = !env.Current().HasElevenSettings();
  int n = 0;
  for (int i = 0; i < kRecords; ++i) {
    n = in.ReadLine(kMinLine);
    if (n < 0) return n;
    const std::string& line = in.Line();
    const int k = NumberAt(line, 0) - kFirstNumber;
    if (k < 0) return kMalformed;
    if (k >= std::min(env.Extensions, kRecords)) continue;
    Ext& e = Rec[k];
    for (int b = 0; b < 32; ++b) {
      if (kBitRow[b] < 0 || (oldVersion && FromEleven(b))) continue;
      e.Settings[kBitRow[b]] = line[3 + 9 * (b / 8) + b % 8] == '0' ? kBlank2 : kSet;
    }
    const std::string field = line.substr(kPriorityColumn, 2);
    if (field == kBlank2) {
      e.Settings[kPriorityRow] = kBlank2;
    } else {
      const int p = NumberAt(field, 0);
      if (p < 0) return kMalformed;
      e.Settings[kPriorityRow] = Two(std::to_string(p));
    }
    if (n > kDirectColumn) {
      e.DirectCall = Two(line.substr(kDirectColumn, 2));
      e.Settings[kDirectCallRow] = e.DirectCall;
    }
  }
  return n;
}

}  // namespace kvt::stnprog
