/*
 * Maps cursor kinds to a table of 46 handles and tells the platform which one to show. Handles
 * come from the system set at construction or from cursor images loaded later, and the object owns
 * them. Showing goes through Apply, which does nothing when the slot is already the shown one, so
 * callers that must force a change first store a negative mark. The default and override slots
 * outlast a temporary cursor, and Restore returns to them.
 */
#include "app/CursorSet.h"

#include <vector>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "files/ArchiveSet.h"
#include "platform/PlatformBackend.h"

namespace {
// Slots 0-13: the system cursors of kinds -14 .. -1.
constexpr SystemCursor kSystemSlots[14] = {
    SystemCursor::Wait,     SystemCursor::UpArrow, SystemCursor::SizeWE, SystemCursor::SizeNWSE,
    SystemCursor::SizeNS,   SystemCursor::SizeNESW, SystemCursor::SizeAll, SystemCursor::SizeAll,
    SystemCursor::No,       SystemCursor::Arrow,   SystemCursor::IBeam,  SystemCursor::Cross,
    SystemCursor::Arrow,    SystemCursor::AppStarting,
};
}  // namespace

CCursorSet::CCursorSet() {
  CPlatformBackend* p = GetPlatform();
  for (int32_t s = 0; s < 14; ++s) m_handles[s] = p ? p->CreateSystemCursor(kSystemSlots[s]) : nullptr;
}

CCursorSet::~CCursorSet() {
  CPlatformBackend* p = GetPlatform();
  for (CursorHandle& h : m_handles) {
    if (h && p) p->DestroyCursor(h);
    h = nullptr;
  }
}

// Kind -14 gives slot 0, kind 0 gives 14 and kind 31 gives 45; kind 32 wraps to 0. The 64-bit sum
// keeps kinds near the top of the range from overflowing.
int32_t CCursorSet::SlotOfKind(int32_t kind) {
  // A plain signed remainder would give a negative slot for kinds below -14.
  int64_t s = (static_cast<int64_t>(kind) + 14) % kSlotCount;
  // For kind -15 the remainder is -1, which becomes slot 45.
  if (s < 0) s += kSlotCount;
  return static_cast<int32_t>(s);
}

bool CCursorSet::LoadFromArchive(int32_t kind, const std::string& name) {
  if (!g_mainWnd || !g_mainWnd->m_dataArchive || name.empty()) return false;
  // The file is decoded from memory: no temporary file is written anywhere.
  CArchiveSet* archive = g_mainWnd->m_dataArchive;
  if (!archive->OpenFile(name.c_str())) return false;
  uint32_t size = archive->GetSize();
  std::vector<uint8_t> bytes(size);
  uint32_t got = size ? archive->Read(bytes.data(), size) : 0;
  // Closed before the size check, so a short read leaves no file open. An empty file passes that
  // check and is turned down by LoadFromMemory.
  archive->CloseFile();
  if (got != size) return false;
  return LoadFromMemory(kind, bytes.data(), bytes.size());
}

bool CCursorSet::LoadFromMemory(int32_t kind, const uint8_t* data, size_t size) {
  CPlatformBackend* p = GetPlatform();
  if (!p || !data || size == 0) return false;
  int32_t slot = SlotOfKind(kind);
  // Created before the old cursor is touched, so an image that fails to decode leaves the slot and
  // the selections as they were.
  CursorHandle cursor = p->CreateCursorFromMemory(data, size);
  if (!cursor) return false;
  // Replacing a selected slot drops its selection, and the default falls back to slot 1. Nothing
  // is shown here: the shown slot becomes -1 so that a later Apply passes on the new handle.
  if (m_defaultSlot == slot) m_defaultSlot = 1;
  if (m_overrideSlot == slot) m_overrideSlot = -1;
  if (m_shownSlot == slot) m_shownSlot = -1;
  if (m_handles[slot]) p->DestroyCursor(m_handles[slot]);
  m_handles[slot] = cursor;
  return true;
}

void CCursorSet::SetDefaultKind(int32_t kind) {
  int32_t slot = SlotOfKind(kind);
  if (!m_handles[slot]) return;
  m_overrideSlot = -1;
  m_defaultSlot = slot;
  Apply(slot);
}

void CCursorSet::SetOverrideKind(int32_t kind) {
  int32_t slot = SlotOfKind(kind);
  if (!m_handles[slot]) return;
  m_overrideSlot = slot;
  Apply(slot);
}

void CCursorSet::SetTemporaryKind(int32_t kind) {
  int32_t slot = SlotOfKind(kind);
  if (!m_handles[slot]) return;
  m_shownSlot = ForcedMark(slot);
  Apply(slot);
}

void CCursorSet::Restore() {
  int32_t slot = m_overrideSlot >= 0 ? m_overrideSlot : m_defaultSlot;
  m_shownSlot = ForcedMark(slot);
  Apply(slot);
}

void CCursorSet::ClearOverride() {
  // A temporary cursor on screen stays when the override goes. With no override and a shown slot
  // of -1 the two are equal, so the default is shown.
  int32_t o = m_overrideSlot;
  m_overrideSlot = -1;
  if (o == m_shownSlot) Restore();
}

void CCursorSet::Apply(int32_t slot) {
  if (slot < 0 || slot >= kSlotCount || slot == m_shownSlot) return;
  if (CPlatformBackend* p = GetPlatform()) p->SetCursor(m_handles[slot]);
  m_shownSlot = slot;
}
