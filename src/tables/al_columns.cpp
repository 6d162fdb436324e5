/*
 * Builds the constant list that tells the record codec, the settings section and the editor where
 * each field of an extension lives. Setting makes the entries for the yes/no mask bits, taking
 * their accessors from ValueField and TrunkBanField; the priority, the direct call and the
 * phonebook are written out in full because their forms differ. ExtensionColumns hands out a view
 * of the list, and AlTbl walks it for reading and writing alike.
 */
#include "tables/al_columns.h"

#include "text/cp866.h"

namespace kvt::stnprog {

namespace {

namespace rec = link::protocol::extension;
using C = ExtensionColumn;

// The settings line writes the mask as four groups of eight, bit 0 first,
// each after a blank: bit b at column 3 + 9 * (b / 8) + b % 8.
constexpr int MaskColumn(int bit) { return 3 + 9 * (bit / 8) + bit % 8; }
// Then the priority's two digits and the direct call, each after a blank.
constexpr int kPriorityColumn = MaskColumn(8 * link::protocol::kMaskBytes);
constexpr int kPriorityChars = 2;
// With a four-byte mask the last bit, 31, stands at column 3 + 27 + 7 = 37. The priority then
// takes columns 39 and 40, and the direct call starts at 42, just past the 41 characters of
// kExtensionFileFiller.
constexpr int kDirectColumn = kPriorityColumn + kPriorityChars + 1;

// A yes/no setting of mask bit `bit`, its field reached through get and set.
constexpr C Setting(const char* text, int bit, ExtensionField field, bool (Version::*inFile)() const = nullptr) {
  // The one bit number fixes both places: bit 17 is bit 17 of the record's mask and column 3 + 18
  // + 1 = 22 of the settings line. Record.Carried stays null, so the bit goes to the exchange
  // whatever the version; inFile limits the file only, and is asked of the file's own version.
  return {.Field = field,
          .Record = {.Form = C::RecordForm::MaskBit, .Byte = rec::kSettings, .Place = bit},
          .File = {.Form = C::FileForm::Flag, .Column = MaskColumn(bit), .Carried = inFile, .OfFileVersion = true},
          .Grid = {.Header = text, .Toggle = true}};
}

template <int16_t Extension::*M>
constexpr ExtensionField ValueField() {
  // The member is a template argument because the accessors are plain function pointers: a lambda
  // converts to one only when it captures nothing.
  return {.GetValue = [](const Extension& e) { return e.*M; }, .SetValue = [](Extension& e, int16_t v) { e.*M = v; }};
}

template <int T>
constexpr ExtensionField TrunkBanField() {
  return {.GetValue = [](const Extension& e) { return e.BanTrunk[T]; },
          .SetValue = [](Extension& e, int16_t v) { e.BanTrunk[T] = v; }};
}

// Marks the settings that only some versions' files hold. Such a setting read from the exchange
// still lands in the table, and TellUnkept warns that the file will not keep it.
constexpr auto kEleven = &Version::HasElevenSettings;

// The order here is the order of the editor's rows, not that of the record: the direct call is
// listed before the phonebook but, being kFollows, is packed after it. Mask bits without an entry,
// such as 3 to 7, are reported when read and sent as 0.
const C kColumns[] = {
    Setting(" Запрет инициирования 2-го соединения"_cp, 0, ValueField<&Extension::BanSecondCall>()),
    Setting(" Разрешение включения охраны"_cp, 1, ValueField<&Extension::AllowGuard>()),
    Setting(" Запрет требования соединения"_cp, 2, ValueField<&Extension::BanCallRequest>(), kEleven),
    Setting(" Запрет переадресации "_cp, 8, ValueField<&Extension::BanForwarding>()),
    Setting(" Разрешение режима 'Не беспокоить'"_cp, 9, ValueField<&Extension::AllowDoNotDisturb>()),
    Setting(" Запрет включения ГГС"_cp, 10, ValueField<&Extension::BanPaging>()),
    Setting(" Запрет заказа соединения"_cp, 11, ValueField<&Extension::BanBooking>()),
    Setting(" Запрет открывания двери"_cp, 12, ValueField<&Extension::BanDoorOpening>()),
    Setting(" Запрет выхода на все СЛ"_cp, 16, ValueField<&Extension::BanAllTrunks>()),
    Setting(" Запрет междугородней связи"_cp, 17, ValueField<&Extension::BanLongDistance>()),
    Setting(" Запрет международной связи"_cp, 18, ValueField<&Extension::BanInternational>()),
    Setting(" Запрет автодозвона"_cp, 19, ValueField<&Extension::BanAutoRedial>()),
    Setting(" Режим 'Факс' "_cp, 20, ValueField<&Extension::FaxMode>(), kEleven),
    [] {
      // Setting has no parameters for the editor's version limit, so the entry is completed in a
      // lambda run on the spot. Takes restricts typing alone; the file and the record carry the
      // bit as they do for the other kEleven settings.
      C c = Setting(" Прямой выход на СЛ (v12.1 и ниже)"_cp, 21, ValueField<&Extension::DirectTrunkExit>(), kEleven);
      c.Grid.Takes = &Version::EditsOldDirectExit;
      c.Grid.Refusal = "Ввод в поле имеет смысл для версии 12.1 и меньше"_cp;
      return c;
    }(),
    Setting(" Запрет выхода на СЛ1"_cp, 24, TrunkBanField<0>()),
    Setting(" Запрет выхода на СЛ2"_cp, 25, TrunkBanField<1>()),
    Setting(" Запрет выхода на СЛ3"_cp, 26, TrunkBanField<2>()),
    Setting(" Запрет выхода на СЛ4"_cp, 27, TrunkBanField<3>()),
    Setting(" Запрет выхода на СЛ5"_cp, 28, TrunkBanField<4>()),
    Setting(" Запрет выхода на СЛ6"_cp, 29, TrunkBanField<5>()),
    {.Field = ValueField<&Extension::Priority>(),
     .Record = {.Form = C::RecordForm::Priority, .Byte = rec::kPriority},
     .File = {.Form = C::FileForm::Priority, .Column = kPriorityColumn, .Width = kPriorityChars},
     .Grid = {.Header = " Приоритет"_cp, .Form = C::Cell::Priority}},
    {.Field = {.GetText = [](const Extension& e) { return e.DirectCall; },
               .SetText = [](Extension& e, const std::string& t) { e.DirectCall = t; }},
     .Record = {.Form = C::RecordForm::PackedDigits,
                .Byte = C::kFollows,
                .Place = Extension::kDirectChars,
                .Carried = &Version::HasDirectCall},
     .File = {.Form = C::FileForm::Text,
              .Column = kDirectColumn,
              .Width = Extension::kDirectChars,
              .Carried = &Version::HasDirectCall},
     .Grid = {.Header = " Прямой вызов (v12.2 и выше)"_cp,
              .Width = Extension::kDirectChars,
              .Template = "%%",
              .Form = C::Cell::DirectCall,
              .Takes = &Version::EditsDirectCall,
              .Refusal = "Ввод в поле разрешен для версии 12.2 и больше"_cp}},
    {.Field = {.Book = &Extension::Phonebook},
     .Record = {.Form = C::RecordForm::Book, .Byte = rec::kPhonebook},
     .Grid = {.Header = " Редакция личной записной книжки"_cp, .Form = C::Cell::Phonebook}},
};

}  // namespace

std::span<const ExtensionColumn> ExtensionColumns() { return kColumns; }

}  // namespace kvt::stnprog
