// The engine's screen for each place of the screen manager. A place whose screen is not built
// yet stays empty: opening it answers false.
#include "screens/BacklogScreen.h"
#include "screens/ConfirmScreen.h"
#include "screens/LoadScreen.h"
#include "screens/MenuScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/SaveScreen.h"
#include "screens/SystemScreenManager.h"
#include "screens/TitleScreen.h"

std::unique_ptr<CSystemScreen> CSystemScreenManager::MakeScreen(int32_t place,
                                                                CSystemScreenManager& manager) {
  switch (place) {
    case kOptions: return std::make_unique<COptionsScreen>(manager);
    case kSave: return std::make_unique<CSaveScreen>(manager);
    case kLoad: return std::make_unique<CLoadScreen>(manager);
    case kConfirm: return std::make_unique<CConfirmScreen>(manager.GetScreenServices(), manager);
    case kMenu: return std::make_unique<CMenuScreen>(manager.GetScreenServices(), manager);
    case kBacklog: return std::make_unique<CBacklogScreen>(manager);
    case kTitle: return std::make_unique<CTitleScreen>(manager.GetScreenServices(), manager);
    default: return nullptr;
  }
}
