#pragma once
// Calm motion, for a child whom sudden movement upsets: no shakes (Tween's shakes
// do nothing), screen fades cut at once, nothing darting about. Every such motion
// asks here, so one switch turns them all off.
namespace tt::Motion {

inline bool& CalmFlag() {
  static bool calm = false;
  return calm;
}
inline bool Calm() { return CalmFlag(); }
inline void SetCalm(bool on) { CalmFlag() = on; }

}  // namespace tt::Motion
