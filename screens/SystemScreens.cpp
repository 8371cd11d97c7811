// The engine's screen for each place of the screen manager. A place whose screen is not built
// yet stays empty: opening it answers false.
#include "screens/BacklogScreen.h"
#include "screens/LoadScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/SaveScreen.h"
#include "screens/SystemScreenManager.h"

std::unique_ptr<CSystemScreen> CSystemScreenManager::MakeScreen(int32_t place,
                                                                CSystemScreenManager& manager) {
  switch (place) {
    case kOptions: return std::make_unique<COptionsScreen>(manager);
    case kSave: return std::make_unique<CSaveScreen>(manager);
    case kLoad: return std::make_unique<CLoadScreen>(manager);
    case kBacklog: return std::make_unique<CBacklogScreen>(manager);
    default: return nullptr;
  }
}
