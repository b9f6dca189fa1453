#pragma once

#include <QString>
#include <vector>

#include "studios/app_controller_interface.h"
#include "studios/edit_mode.h"

namespace halvane {

// One edit mode as the app knows it: its id, its name on the command line (--mode), its unit, the
// screen of its step and the name QML gives that screen's image view.
struct ModeRow {
  StudioEditMode id;
  const char* name;
  EditMode* unit;
  StepScreen* screen;
  const char* view;
};

// The edit modes, each registered once, by the composition root; the flow, the publish step and
// the command line find a mode here and ask it, never which one it is.
class ModeTable {
 public:
  ModeTable() = default;
  explicit ModeTable(std::vector<ModeRow> rows) : rows_(std::move(rows)) {}

  const std::vector<ModeRow>& Rows() const { return rows_; }
  // The row of `id` or of `name`; null when none has it.
  const ModeRow* Find(StudioEditMode id) const {
    for (const ModeRow& row : rows_)
      if (row.id == id) return &row;
    return nullptr;
  }
  const ModeRow* Find(const QString& name) const {
    for (const ModeRow& row : rows_)
      if (name == QLatin1String(row.name)) return &row;
    return nullptr;
  }
  // The unit of `id`; null when the table has no such mode.
  EditMode* Unit(StudioEditMode id) const {
    const ModeRow* row = Find(id);
    return row ? row->unit : nullptr;
  }

 private:
  std::vector<ModeRow> rows_;
};

}  // namespace halvane
