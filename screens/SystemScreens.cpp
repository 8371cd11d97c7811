// The engine's screen for each place of the screen manager. A place whose screen is not built
// yet stays empty: opening it answers false.
#include "screens/SystemScreenManager.h"

std::unique_ptr<CSystemScreen> CSystemScreenManager::MakeScreen(int32_t place,
                                                                const ScreenServices& services) {
  (void)place;
  (void)services;
  return nullptr;
}
