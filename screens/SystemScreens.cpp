// The engine's screen for each place of the screen manager. A place whose screen is not built
// yet stays empty: opening it answers false.
#include "screens/ConfirmScreen.h"
#include "screens/MenuScreen.h"
#include "screens/TitleScreen.h"
#include "screens/SystemScreenManager.h"

std::unique_ptr<CSystemScreen> CSystemScreenManager::MakeScreen(int32_t place) {
  switch (place) {
    case kConfirm:
      return std::make_unique<CConfirmScreen>(m_services, *this);
    case kMenu:
      return std::make_unique<CMenuScreen>(m_services, *this);
    case kTitle:
      return std::make_unique<CTitleScreen>(m_services, *this);
    default:
      return nullptr;
  }
}
