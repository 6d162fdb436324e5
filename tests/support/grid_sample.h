// A generated table for trying the grid: a fixed row-number column, then a
// name, a number, a tariff, a check mark, a note and a limit - more columns
// and (with enough rows) more rows than fit. Rows whose number ends in 5
// carry the row flag 0, so their mark cannot be toggled.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/colors.h"
#include "grid/cif_tbl.h"
#include "grid/grid.h"
#include "text/cp866.h"

namespace kvt::testing {

// Builds deterministic column data, describes it to a grid by raw pointers and prints it back as
// text. The constructor fills one store per column, Defs points column definitions at those
// stores, and Grid calls Defs to set up a window over them. Print reads the same stores, so
// whatever was written through the pointers shows in its text. The sample must therefore outlive
// the definitions, and its stores must not be resized while they are in use.
struct GridSample {
  // count rows; extra more integer columns "Доп.;N" after the seven.
  explicit GridSample(int count, int extra = 0)
      : rows(count),
        extraCols(extra),
        index(count, 0, 0,
              [](int n, int, int16_t* v) {
                // Row numbers count from 1 and are held in 16 bits, so they are right up to row
                // 32767.
                for (int i = 0; i < n; ++i) v[i] = static_cast<int16_t>(i + 1);
              }),
        names(count, 8),
        numbers(count, 0),
        tariffs(static_cast<std::size_t>(count)),
        marks(count, 1),
        notes(count, 12),
        limits(static_cast<std::size_t>(count)),
        extraValues(count, 0, 5) {
    for (int i = 0; i < extra; ++i) extraHeaders.push_back("Доп.;"_cp + std::to_string(i + 1));
    for (int i = 0; i < count; ++i) {
      // The letter repeats after 26 rows: row 27 is A again. Seven CP866 letters and this one fill
      // the column's width of 8 exactly.
      names.SetRow(i, ("Абонент"_cp + std::string(1, static_cast<char>('A' + i % 26))).c_str());
      // Rows 7, 14, 21 and so on get 0; the others count from 20, so row 1 has 20 and row 8 has
      // 27.
      numbers.Set(i, static_cast<int16_t>(i % 7 == 6 ? 0 : 20 + i));
      // Quarters are exact in binary, so the two decimals Print writes involve no rounding.
      tariffs[static_cast<std::size_t>(i)] = 0.25f * static_cast<float>(i);
      marks.SetRow(i, i % 2 ? "1" : " ");
      notes.SetRow(i, i % 3 ? "" : "Заметка"_cp);
      limits[static_cast<std::size_t>(i)] = 1000.0 + 12.5 * i;
    }
  }

  std::vector<grid::GridColDef> Defs() {
    using namespace grid;
    std::vector<GridColDef> defs = {
        {.width = 2, .type = CELL_INT, .header = "N;п/п"_cp, .data = index.Values()},
        {.editable = true, .width = 8, .header = "Имя;абонента"_cp, .data = names.Rows()},
        {.editable = true,
         .width = 3,
         .type = CELL_INT,
         .header = "Номер"_cp,
         .data = numbers.Values(),
         .templ = "###"},
        {.editable = true,
         .width = 6,
         .type = CELL_FLOAT,
         .header = "Тариф;руб."_cp,
         .data = tariffs.data(),
         .decimals = 2},
        {.editable = true, .header = "Вкл"_cp, .data = marks.Rows(), .toggle = true},
        {.editable = true, .width = 12, .header = "Примечание"_cp, .data = notes.Rows()},
        {.editable = true, .width = 8, .type = CELL_DOUBLE, .header = "Лимит"_cp, .data = limits.data(), .decimals = 1},
    };
    // h must stay a reference: c_str() then points into extraHeaders, not into a copy that ends
    // with the pass. The extra columns all share the one extraValues array.
    for (const std::string& h : extraHeaders)
      defs.push_back(
          {.editable = true, .width = 4, .type = CELL_INT, .header = h.c_str(), .data = extraValues.Values()});
    return defs;
  }

  // The grid over the sample in a window of the given corners.
  std::unique_ptr<grid::GridTbl> Grid(int top, int left, int bottom, int right, const char* const* caption = nullptr,
                                      int fixed = 1) {
    auto defs = Defs();
    // AddCols gets a bare pointer without a length, so Cols has to equal the number of
    // definitions: 9 when extra is 2.
    auto g = std::make_unique<grid::GridTbl>(grid::GridSpec{.Cols = static_cast<int>(defs.size()),
                                                            .Rows = rows,
                                                            .Title = " Абоненты "_cp,
                                                            .Caption = caption,
                                                            .HBar = true,
                                                            .VBar = true,
                                                            .RowFlags = true},
                                             colors.BoxGrey, textwin::Box{top, left, bottom, right});
    g->AddCols(defs.data());
    g->SetFixedCols(fixed);
    // i counts from 0, so 4 and 14 are rows 5 and 15. These indexes are even, so their marks start
    // blank.
    for (int i = 0; i < rows; ++i)
      if (i % 10 == 4) g->SetRowFlag(i, 0);
    return g;
  }

  // One line per row with every stored value.
  std::string Print() const {
    std::string out;
    for (int i = 0; i < rows; ++i) {
      char line[160];
      int error = 0;
      // The ToUtf8 temporaries live until the call ends, which keeps their c_str() pointers valid.
      // Row 2 starts with number 21, tariff 0.25 and limit 1012.5. A line beyond 159 bytes is cut
      // and loses its line feed.
      std::snprintf(line, sizeof line, "%d|%s|%d|%.2f|%s|%s|%.1f\n", i + 1,
                    text::ToUtf8(const_cast<grid::CifStrTbl&>(names).Row(i)).c_str(), numbers.Get(i, error),
                    static_cast<double>(tariffs[static_cast<std::size_t>(i)]),
                    text::ToUtf8(const_cast<grid::CifStrTbl&>(marks).Row(i)).c_str(),
                    text::ToUtf8(const_cast<grid::CifStrTbl&>(notes).Row(i)).c_str(),
                    limits[static_cast<std::size_t>(i)]);
      out += line;
    }
    return out;
  }

  int rows;
  int extraCols;
  common::ColorSets colors;
  grid::CifIntTbl index;
  grid::CifStrTbl names;
  grid::CifIntTbl numbers;
  std::vector<float> tariffs;
  grid::CifStrTbl marks;
  grid::CifStrTbl notes;
  std::vector<double> limits;
  grid::CifIntTbl extraValues;
  // Filled only in the constructor; growing it later could move the strings whose c_str() Defs has
  // handed out.
  std::vector<std::string> extraHeaders;
};

}  // namespace kvt::testing
