/*
 * Turns a row press into one step of that assist's value followed by a save, then rewrites the
 * captions from the settings; opening the list loads the settings first and ends in the same
 * redraw.
 */
#include "content/options/AssistOptionList.h"

#include <string>

#include "engine/platform/Preferences.h"
#include "game/data/AssistSettings.h"

namespace content {

using game::AssistSettings;

void AssistOptionList::OnEnable() {
  AssistSettings::Load(engine().Module<engine::Preferences>());
  Refresh();
}

void AssistOptionList::Press(int row) {
  if (row < 0 || row >= AssistSettings::kOptionCount) return;
  AssistSettings::Cycle(static_cast<AssistSettings::Option>(row));
  AssistSettings::Save(engine().Module<engine::Preferences>());
  Refresh();
}

void AssistOptionList::Refresh() {
  // A caption list shorter than the assists just leaves the remaining ones undrawn.
  for (int i = 0; i < AssistSettings::kOptionCount && i < static_cast<int>(captions.size()); ++i) {
    auto option = static_cast<AssistSettings::Option>(i);
    if (engine::UIText* t = captions[static_cast<size_t>(i)].Get())
      t->text = std::string(AssistSettings::Label(option)) + ": " + AssistSettings::ValueText(option);
  }
}

}  // namespace content
