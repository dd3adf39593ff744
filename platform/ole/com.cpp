/*
 * Provides a per-thread count of COM initialisations, random GUIDs, and a task allocator on top of
 * malloc and free.
 */
#include "platform/ole/com.h"

#include <cstdlib>
#include <random>

namespace {
thread_local int t_comInits = 0;
}  // namespace

HRESULT CoInitialize(void*) { return t_comInits++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (t_comInits > 0) --t_comInits;
}

HRESULT CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_POINTER;
  static thread_local std::random_device device;
  BYTE b[16];
  for (int i = 0; i < 16; i += 4) {
    // One draw fills four bytes, lowest first.
    unsigned v = device();
    for (int k = 0; k < 4; k++) b[i + k] = BYTE(v >> (8 * k));
  }
  // The high bits are overwritten: 0xFF becomes 0x4F here and 0xBF in the next line.
  b[6] = BYTE((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = BYTE((b[8] & 0x3F) | 0x80);  // variant 1
  pguid->Data1 = DWORD(b[0]) << 24 | DWORD(b[1]) << 16 | DWORD(b[2]) << 8 | b[3];
  pguid->Data2 = WORD(b[4] << 8 | b[5]);
  pguid->Data3 = WORD(b[6] << 8 | b[7]);
  for (int i = 0; i < 8; i++) pguid->Data4[i] = b[8 + i];
  return S_OK;
}

// Zero bytes still yields a distinct block to free.
void* CoTaskMemAlloc(size_t cb) { return std::malloc(cb ? cb : 1); }

void CoTaskMemFree(void* pv) { std::free(pv); }
