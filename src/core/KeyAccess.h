#pragma once
// The game's side of the key highlight (platform/Focus.h): switch scanning as the
// grown-ups set it in the preferences, waiting while the narrator speaks, and the
// ring's pictures.
namespace tt {

void InstallKeyAccess();

}  // namespace tt
