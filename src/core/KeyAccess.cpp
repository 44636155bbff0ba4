#include "core/KeyAccess.h"

#include <algorithm>

#include "core/ActivityKit.h"
#include "core/StaticArrays.h"
#include "narration/AudioObject.h"
#include "platform/Assets.h"
#include "platform/Focus.h"
#include "platform/Preferences.h"

namespace tt {

void InstallKeyAccess() {
  // Read each frame: the settings dialog may change them at any moment.
  Focus::SetScanSource([] {
    ScanSettings s;
    s.mode = std::clamp(Preferences::GetInt(StaticArrays::SCANNING, 0), 0, 2);
    s.interval =
        static_cast<float>(std::clamp(Preferences::GetInt(StaticArrays::SCAN_TENTHS, 15), 10, 40)) / 10.f;
    return s;
  });
  // A child hears the whole instruction (or the number just highlighted) before the next step.
  Focus::SetHoldWhile([] {
    AudioObject* n = activity::Narrator();
    return n && n->speaking();
  });
  Focus::SetRingPictures(Assets::GetSprite("overlay"), Assets::GetSprite("dot"));
}

}  // namespace tt
