#include "activities/numbersense/NumberClick.h"

#include <charconv>
#include <string>

#include "core/ActivityKit.h"
#include "narration/AudioObject.h"
#include "narration/Data.h"
#include "platform/Log.h"

namespace tt {

void NumberClick::OnMouseDown() {
  const std::string text = activity::LabelText(gameObject());
  // Not numbered yet: nothing to say.
  if (text.empty() || text == "?") return;
  int number = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Only a whole label that is a number the narrator has a clip for.
  if (ec != std::errc() || end != text.data() + text.size() || number < 0 ||
      number >= static_cast<int>(activity::Catalogue().numberSounds.size())) {
    LogError("NumberClick: '" + text + "' on " + gameObject()->name + " is not a number to say");
    return;
  }
  if (AudioObject* n = activity::Narrator()) n->PlayCompareNumberSound(number);
}

}  // namespace tt
