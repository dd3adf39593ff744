/*
 * Keeps one grid's printer choice as two global memory blocks, names and mode, and creates a
 * printer device context from them on demand. CGXPrintDevice owns the data and forwards the work
 * to an object taken from the library state, which may be absent; archiving and destruction then
 * handle the blocks directly. New contents pass through CreateDeviceHandles, which first drops the
 * old blocks and the context made from them. Around a framework print dialog, the grid's blocks
 * are copied to the application and the confirmed choice is copied back.
 */
#include "grid/model/param/print_device.h"

#include <cstring>
#include <vector>

#include "grid/model/state/library_state.h"
#include "platform/base/global_memory.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/print_info.h"
#include "platform/gdi/gdi.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"

IMPLEMENT_SERIAL(CGXPrintDevice, CObject, 1)

namespace {

// A movable zero-filled copy of a block; null for an empty block or when the allocation fails.
HGLOBAL CopyToHandle(const void* p, DWORD n) {
  if (!p || n == 0) return nullptr;
  HGLOBAL h = GlobalAlloc(GHND, n);
  if (!h) return nullptr;
  std::memcpy(GlobalLock(h), p, n);
  GlobalUnlock(h);
  return h;
}

// Copies the whole allocation, since the length comes from GlobalSize and not from a field inside
// the block. A null handle gives an empty vector, which the callers treat as no block.
std::vector<BYTE> HandleBytes(HGLOBAL h) {
  std::vector<BYTE> bytes;
  if (!h) return bytes;
  SIZE_T n = GlobalSize(h);
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
  if (p) bytes.assign(p, p + n);
  GlobalUnlock(h);
  return bytes;
}

void FreeHandle(HGLOBAL& h) {
  if (h) GlobalFree(h);
  h = nullptr;
}

// Reads a block of n bytes piece by piece, so that a damaged length cannot allocate more than the archive holds.
std::vector<BYTE> ReadBlock(CArchive& ar, DWORD n) {
  std::vector<BYTE> bytes;
  // A length of 150000 is read as 65536, 65536 and 18928 bytes, and a false length ends in the
  // exception at the first short read. A length of 0 reads nothing.
  while (bytes.size() < n) {
    size_t piece = std::min<size_t>(n - bytes.size(), 65536);
    size_t at = bytes.size();
    bytes.resize(at + piece);
    if (ar.Read(bytes.data() + at, (UINT)piece) != (UINT)piece) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  return bytes;
}

}  // namespace

// ---- CGXPrintDevice

CGXPrintDevice::CGXPrintDevice() : m_pPrintDeviceImp(GXGetLibraryState()->m_pPrintDeviceImp) {}

// FreeDevice calls the virtual ResetPrintDC, but during destruction that is this class's version,
// so an override in a derived class does not run.
CGXPrintDevice::~CGXPrintDevice() {
  if (m_pPrintDeviceImp) {
    m_pPrintDeviceImp->FreeDevice(this);
  } else {
    // Only an archive can give a device blocks without the print-device object; they are freed all the same.
    FreeHandle(m_hDevNames);
    FreeHandle(m_hDevMode);
  }
}

void CGXPrintDevice::Serialize(CArchive& ar) {
  // The archive form is kept whether or not the print-device object is installed, so archives stay readable.
  if (ar.IsStoring()) {
    std::vector<BYTE> names = HandleBytes(m_hDevNames);
    std::vector<BYTE> mode = HandleBytes(m_hDevMode);
    // The layout is version word, names length, names bytes, mode length, mode bytes. Blocks of
    // 100 and 220 bytes take 2 + 4 + 100 + 4 + 220 = 330 bytes; a missing block is a length of 0
    // with nothing after it. Reading relies on this order.
    ar << (WORD)1;
    ar << (DWORD)names.size();
    if (!names.empty()) ar.Write(names.data(), (UINT)names.size());
    ar << (DWORD)mode.size();
    if (!mode.empty()) ar.Write(mode.data(), (UINT)mode.size());
  } else {
    WORD version = 0;
    ar >> version;
    if (version != 1) AfxThrowArchiveException(CArchiveException::badSchema);
    DWORD n = 0;
    ar >> n;
    std::vector<BYTE> names = ReadBlock(ar, n);
    ar >> n;
    // Both blocks are read in full before the device is touched, so an archive that ends early
    // throws while the old blocks are still in place.
    std::vector<BYTE> mode = ReadBlock(ar, n);
    if (m_pPrintDeviceImp) {
      m_pPrintDeviceImp->CreateDeviceHandles(this, names.data(), (DWORD)names.size(), mode.data(),
                                             (DWORD)mode.size());
    } else {
      FreeHandle(m_hDevNames);
      FreeHandle(m_hDevMode);
      m_hDevNames = CopyToHandle(names.data(), (DWORD)names.size());
      m_hDevMode = CopyToHandle(mode.data(), (DWORD)mode.size());
    }
  }
}

HDC CGXPrintDevice::GetPrintDC() { return m_pPrintDeviceImp ? m_pPrintDeviceImp->GetPrintDC(this) : nullptr; }

void CGXPrintDevice::ResetPrintDC() {
  if (m_pPrintDeviceImp) m_pPrintDeviceImp->ResetPrintDC(this);
}

void CGXPrintDevice::CopyDeviceHandles(const CGXPrintDevice& other) {
  if (&other == this) return;
  CopyDeviceHandles(other.m_hDevNames, other.m_hDevMode);
}

int CGXPrintDevice::DoPrintDialog(CPrintDialog* pDialog) {
  return m_pPrintDeviceImp ? m_pPrintDeviceImp->DoPrintDialog(this, pDialog) : 0;
}

BOOL CGXPrintDevice::DoPreparePrinting(CPrintInfo* pInfo, CView* pView) {
  return m_pPrintDeviceImp ? m_pPrintDeviceImp->DoPreparePrinting(this, pInfo, pView) : FALSE;
}

void CGXPrintDevice::CreateDeviceHandles(const void* pNames, DWORD nNamesLength, const void* pMode,
                                         DWORD nModeLength) {
  if (m_pPrintDeviceImp) m_pPrintDeviceImp->CreateDeviceHandles(this, pNames, nNamesLength, pMode, nModeLength);
}

void CGXPrintDevice::GetDeviceInfo(LPBYTE& pNames, DWORD& nNamesLength, LPBYTE& pMode, DWORD& nModeLength) const {
  pNames = pMode = nullptr;
  nNamesLength = nModeLength = 0;
  if (m_pPrintDeviceImp)
    m_pPrintDeviceImp->GetDeviceInfo(const_cast<CGXPrintDevice*>(this), m_hDevNames, m_hDevMode, pNames,
                                     nNamesLength, pMode, nModeLength);
}

void CGXPrintDevice::CopyDeviceHandles(HGLOBAL hDevNames, HGLOBAL hDevMode) {
  if (m_pPrintDeviceImp) m_pPrintDeviceImp->CopyDeviceHandles(this, hDevNames, hDevMode);
}

void CGXPrintDevice::CopyOutHandles(HGLOBAL& hDevNames, HGLOBAL& hDevMode) const {
  hDevNames = hDevMode = nullptr;
  if (m_pPrintDeviceImp) m_pPrintDeviceImp->CopyOutHandles(const_cast<CGXPrintDevice*>(this), hDevNames, hDevMode);
}

BOOL CGXPrintDevice::CompareDeviceHandles(HGLOBAL hDevNames, HGLOBAL hDevMode) const {
  return m_pPrintDeviceImp &&
         m_pPrintDeviceImp->CompareDeviceHandles(const_cast<CGXPrintDevice*>(this), hDevNames, hDevMode);
}

BOOL CGXPrintDevice::CompareBlocks(const void* pNames, DWORD nNamesLength, const void* pMode,
                                   DWORD nModeLength) const {
  return m_pPrintDeviceImp && m_pPrintDeviceImp->CompareBlocks(const_cast<CGXPrintDevice*>(this), pNames,
                                                               nNamesLength, pMode, nModeLength);
}

void CGXPrintDevice::FreeDevice() {
  if (m_pPrintDeviceImp) m_pPrintDeviceImp->FreeDevice(this);
}

// ---- CGXPrintDeviceImp

void CGXPrintDeviceImp::SetAppPrinter(CGXPrintDevice* pDevice) {
  // The framework prints on the application's printer: it takes copies of this grid's blocks.
  CWinApp* app = AfxGetApp();
  if (!app || !pDevice->m_hDevNames) return;
  HGLOBAL names = nullptr, mode = nullptr;
  // The copies are made before the old blocks are freed, because CopyOutHandles can throw and the
  // application must then still hold valid handles. Afterwards the application owns the copies.
  CopyOutHandles(pDevice, names, mode);
  FreeHandle(app->m_hDevNames);
  FreeHandle(app->m_hDevMode);
  app->m_hDevNames = names;
  app->m_hDevMode = mode;
}

int CGXPrintDeviceImp::DoPrintDialog(CGXPrintDevice* pDevice, CPrintDialog* pDialog) {
  if (!pDevice->m_hDevNames) GetDefaultDeviceHandles(pDevice);
  SetAppPrinter(pDevice);
  CWinApp* app = AfxGetApp();
  if (!pDialog || !app) return 0;
  const int result = app->DoPrintDialog(pDialog);  // 1: confirmed
  // Only a confirmed dialog changes the grid's choice. The copy also drops the cached device
  // context, so the next GetPrintDC uses the new settings.
  if (result == 1) CopyDeviceHandles(pDevice, pDialog->m_pd.hDevNames, pDialog->m_pd.hDevMode);
  return result;
}

BOOL CGXPrintDeviceImp::DoPreparePrinting(CGXPrintDevice* pDevice, CPrintInfo* pInfo, CView* pView) {
  if (!pInfo || !pView) return FALSE;
  if (!pDevice) return pView->CView::DoPreparePrinting(pInfo);
  if (!pDevice->m_hDevNames) GetDefaultDeviceHandles(pDevice);
  SetAppPrinter(pDevice);
  if (!pView->CView::DoPreparePrinting(pInfo)) return FALSE;
  const PRINTDLG& pd = pInfo->m_pPD->m_pd;
  // An unchanged choice is not copied back, because the copy would free the blocks and delete a
  // device context that still matches them.
  if (!CompareDeviceHandles(pDevice, pd.hDevNames, pd.hDevMode)) CopyDeviceHandles(pDevice, pd.hDevNames, pd.hDevMode);
  return TRUE;
}

void CGXPrintDeviceImp::CopyDeviceHandles(CGXPrintDevice* pDevice, HGLOBAL hDevNames, HGLOBAL hDevMode) {
  // The bytes are taken out before CreateDeviceHandles frees the device's blocks, so the handles
  // passed in may even be the device's own.
  std::vector<BYTE> names = HandleBytes(hDevNames);
  std::vector<BYTE> mode = HandleBytes(hDevMode);
  CreateDeviceHandles(pDevice, names.data(), (DWORD)names.size(), mode.data(), (DWORD)mode.size());
}

void CGXPrintDeviceImp::CreateDeviceHandles(CGXPrintDevice* pDevice, const void* pNames, DWORD nNamesLength,
                                            const void* pMode, DWORD nModeLength) {
  // The old blocks go first, so pNames and pMode must not point into them. An absent or empty new
  // block then leaves its handle null.
  FreeDevice(pDevice);
  BOOL failed = FALSE;
  if (pNames && nNamesLength) {
    pDevice->m_hDevNames = CopyToHandle(pNames, nNamesLength);
    failed |= pDevice->m_hDevNames == nullptr;
  }
  if (pMode && nModeLength) {
    pDevice->m_hDevMode = CopyToHandle(pMode, nModeLength);
    failed |= pDevice->m_hDevMode == nullptr;
  }
  // Thrown after both attempts, so after a failure the device can hold one of the two new blocks;
  // the old ones are gone in either case.
  if (failed) AfxThrowMemoryException();
}

void CGXPrintDeviceImp::FreeDevice(CGXPrintDevice* pDevice) {
  // Goes through the device's virtual method, so a derived device takes part. This comes before
  // the blocks are freed and leaves no context without its settings.
  pDevice->ResetPrintDC();
  FreeHandle(pDevice->m_hDevNames);
  FreeHandle(pDevice->m_hDevMode);
}

void CGXPrintDeviceImp::GetDeviceInfo(CGXPrintDevice*, HGLOBAL hDevNames, HGLOBAL hDevMode, LPBYTE& pNames,
                                      DWORD& nNamesLength, LPBYTE& pMode, DWORD& nModeLength) {
  auto copy = [](HGLOBAL h, LPBYTE& p, DWORD& n) {
    std::vector<BYTE> bytes = HandleBytes(h);
    n = (DWORD)bytes.size();
    p = nullptr;
    if (!bytes.empty()) {
      p = new BYTE[bytes.size()];
      std::memcpy(p, bytes.data(), bytes.size());
    }
  };
  copy(hDevNames, pNames, nNamesLength);
  copy(hDevMode, pMode, nModeLength);
}

void CGXPrintDeviceImp::GetDefaultDeviceHandles(CGXPrintDevice* pDevice) {
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  // PD_RETURNDEFAULT makes PrintDlg fill in the default printer's handles without showing a
  // dialog. It requires both handles to be null on entry, which the zeroed structure provides.
  pd.Flags = PD_RETURNDEFAULT | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_NOSELECTION;
  if (!::PrintDlg(&pd)) return;
  if (auto* mode = static_cast<DEVMODE*>(pd.hDevMode ? ::GlobalLock(pd.hDevMode) : nullptr)) {
    mode->dmTTOption = 1;
    ::GlobalUnlock(pd.hDevMode);
  }
  CopyDeviceHandles(pDevice, pd.hDevNames, pd.hDevMode);
  // PrintDlg leaves the two blocks to its caller to free, and the device has its own copies by
  // now.
  FreeHandle(pd.hDevNames);
  FreeHandle(pd.hDevMode);
}

HDC CGXPrintDeviceImp::GetPrintDC(CGXPrintDevice* pDevice) {
  // The default printer is looked up just for a device with neither a context nor a names block.
  // The context made below is cached in the device, which keeps ownership until ResetPrintDC, so
  // the caller must not delete it.
  if (!pDevice->m_hPrintDC && !pDevice->m_hDevNames) GetDefaultDeviceHandles(pDevice);
  // Without a printer there is no printer device context.
  if (!pDevice->m_hPrintDC && pDevice->m_hDevNames)
    pDevice->m_hPrintDC = CreatePrinterDCFromSettings(pDevice->m_hDevNames, pDevice->m_hDevMode);
  return pDevice->m_hPrintDC;
}

void CGXPrintDeviceImp::ResetPrintDC(CGXPrintDevice* pDevice) {
  if (pDevice->m_hPrintDC) DeleteDC(pDevice->m_hPrintDC);
  pDevice->m_hPrintDC = nullptr;
}

void CGXPrintDeviceImp::CopyOutHandles(CGXPrintDevice* pDevice, HGLOBAL& hDevNames, HGLOBAL& hDevMode) {
  std::vector<BYTE> names = HandleBytes(pDevice->m_hDevNames);
  std::vector<BYTE> mode = HandleBytes(pDevice->m_hDevMode);
  hDevNames = CopyToHandle(names.data(), (DWORD)names.size());
  hDevMode = CopyToHandle(mode.data(), (DWORD)mode.size());
  // An empty source block gives a null handle without error; null for a block with contents means
  // that the allocation failed. The other copy is then freed too, so the caller gets a complete
  // result or an exception.
  if ((!names.empty() && !hDevNames) || (!mode.empty() && !hDevMode)) {
    FreeHandle(hDevNames);
    FreeHandle(hDevMode);
    AfxThrowMemoryException();
  }
}

BOOL CGXPrintDeviceImp::CompareDeviceHandles(CGXPrintDevice* pDevice, HGLOBAL hDevNames, HGLOBAL hDevMode) {
  std::vector<BYTE> names = HandleBytes(hDevNames);
  std::vector<BYTE> mode = HandleBytes(hDevMode);
  return CompareBlocks(pDevice, names.data(), (DWORD)names.size(), mode.data(), (DWORD)mode.size());
}

BOOL CGXPrintDeviceImp::CompareBlocks(CGXPrintDevice* pDevice, const void* pNames, DWORD nNamesLength,
                                      const void* pMode, DWORD nModeLength) {
  auto same = [](HGLOBAL h, const void* p, DWORD n) {
    std::vector<BYTE> bytes = HandleBytes(h);
    // Lengths are compared first, so memcmp stays inside both blocks. Two empty blocks are equal,
    // and the test for 0 keeps null pointers away from memcmp: a device without blocks matches two
    // null handles.
    if (bytes.size() != n) return false;
    return n == 0 || std::memcmp(bytes.data(), p, n) == 0;
  };
  return same(pDevice->m_hDevNames, pNames, nNamesLength) && same(pDevice->m_hDevMode, pMode, nModeLength);
}
