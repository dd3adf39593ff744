#include "platform/print/print_dialog.h"

#include <cstring>
#include <string>

#include "platform/backend/modal_script.h"

HDC CreatePrinterDCFromSettings(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bInfoOnly) {
  std::string driver, device, output;
  if (auto* p = static_cast<const char*>(hDevNames ? ::GlobalLock(hDevNames) : nullptr)) {
    auto* dn = reinterpret_cast<const DEVNAMES*>(p);
    size_t size = ::GlobalSize(hDevNames);
    auto at = [&](WORD off) { return off < size ? std::string(p + off, strnlen(p + off, size - off)) : std::string(); };
    driver = at(dn->wDriverOffset);
    device = at(dn->wDeviceOffset);
    output = at(dn->wOutputOffset);
    ::GlobalUnlock(hDevNames);
  }
  DEVMODE dm{};
  bool haveMode = false;
  if (auto* m = static_cast<const DEVMODE*>(hDevMode ? ::GlobalLock(hDevMode) : nullptr)) {
    if (::GlobalSize(hDevMode) >= sizeof(DEVMODE)) {
      dm = *m;
      haveMode = true;
    }
    ::GlobalUnlock(hDevMode);
  }
  auto create = bInfoOnly ? &::CreateIC : &::CreateDC;
  return create(driver.empty() ? nullptr : driver.c_str(), device.empty() ? nullptr : device.c_str(),
                output.empty() ? nullptr : output.c_str(), haveMode ? &dm : nullptr);
}

BOOL PrintDlg(LPPRINTDLG lppd) {
  if (!lppd) return FALSE;
  if (!lppd->hDevMode) lppd->hDevMode = platform::print::CreateDefaultDevMode();
  if (!lppd->hDevNames) lppd->hDevNames = platform::print::CreateDevNames(nullptr);
  if (!(lppd->Flags & PD_RETURNDEFAULT)) {
    platform::headless::ModalEvent event;
    event.kind = "PrintDlg";
    event.hwnd = lppd->hwndOwner;
    event.text = "Print";
    event.caption = "Print";
    event.flags = lppd->Flags;
    event.items = {platform::print::kPrinterName, (LPCTSTR)platform::print::GetDefaultOutput()};
    LRESULT answer = 1;  // unscripted: the printer's defaults, all pages
    platform::headless::ModalStep step;
    if (platform::headless::TakeModalStep("PrintDlg", &step)) {
      bool answered = true;
      answer = step(event, answered);
    }
    event.result = answer;
    platform::headless::RecordModal(event);
    if (answer != 1) return FALSE;
    if (lppd->nCopies == 0) lppd->nCopies = 1;
    if (!(lppd->Flags & PD_PAGENUMS)) {
      lppd->nFromPage = lppd->nMinPage;
      lppd->nToPage = lppd->nMaxPage;
    }
  }
  if (lppd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    lppd->hDC = CreatePrinterDCFromSettings(lppd->hDevNames, lppd->hDevMode, (lppd->Flags & PD_RETURNIC) != 0);
    if (!lppd->hDC) return FALSE;
  }
  return TRUE;
}
