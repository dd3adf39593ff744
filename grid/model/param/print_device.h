// A grid's own printer choice: the printer-names and printer-mode blocks and a printer device context.
#pragma once
#include "grid/model/state/feature_imp.h"
#include "platform/base/types.h"
#include "platform/object/object.h"

class CGXAbstractPrintDeviceImp;
class CPrintDialog;
class CPrintInfo;
class CView;

// Owns both memory blocks and the device context; all work is done by the application-wide print-device object.
class CGXPrintDevice : public CObject {
  DECLARE_SERIAL(CGXPrintDevice)

public:
  CGXPrintDevice();
  ~CGXPrintDevice() override;
  CGXPrintDevice(const CGXPrintDevice&) = delete;
  CGXPrintDevice& operator=(const CGXPrintDevice&) = delete;

  void Serialize(CArchive& ar) override;
  virtual HDC GetPrintDC();
  virtual void ResetPrintDC();

  // Takes copies of the other device's blocks; nothing when it is this device.
  void CopyDeviceHandles(const CGXPrintDevice& other);

  // Operations of the print-device object on this device; without it they do nothing and answer 0.
  int DoPrintDialog(CPrintDialog* pDialog);
  BOOL DoPreparePrinting(CPrintInfo* pInfo, CView* pView);
  void CreateDeviceHandles(const void* pNames, DWORD nNamesLength, const void* pMode, DWORD nModeLength);
  void GetDeviceInfo(LPBYTE& pNames, DWORD& nNamesLength, LPBYTE& pMode, DWORD& nModeLength) const;
  void CopyDeviceHandles(HGLOBAL hDevNames, HGLOBAL hDevMode);
  void CopyOutHandles(HGLOBAL& hDevNames, HGLOBAL& hDevMode) const;
  BOOL CompareDeviceHandles(HGLOBAL hDevNames, HGLOBAL hDevMode) const;
  BOOL CompareBlocks(const void* pNames, DWORD nNamesLength, const void* pMode, DWORD nModeLength) const;
  void FreeDevice();

  HGLOBAL m_hDevMode = nullptr;   // a copy of the printer's mode block
  HGLOBAL m_hDevNames = nullptr;  // a copy of the printer's names block
  HDC m_hPrintDC = nullptr;
  CGXAbstractPrintDeviceImp* m_pPrintDeviceImp;
};

// The print-device operations, each taking the device first.
class CGXAbstractPrintDeviceImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractPrintDeviceImp() = default;
  virtual void SetAppPrinter(CGXPrintDevice* pDevice) = 0;
  virtual int DoPrintDialog(CGXPrintDevice* pDevice, CPrintDialog* pDialog) = 0;
  virtual BOOL DoPreparePrinting(CGXPrintDevice* pDevice, CPrintInfo* pInfo, CView* pView) = 0;
  virtual void CopyDeviceHandles(CGXPrintDevice* pDevice, HGLOBAL hDevNames, HGLOBAL hDevMode) = 0;
  virtual void CreateDeviceHandles(CGXPrintDevice* pDevice, const void* pNames, DWORD nNamesLength,
                                   const void* pMode, DWORD nModeLength) = 0;
  virtual void FreeDevice(CGXPrintDevice* pDevice) = 0;
  // Heap copies (new BYTE[]) of the two handles' contents that the caller deletes; null and 0 for a null handle.
  virtual void GetDeviceInfo(CGXPrintDevice* pDevice, HGLOBAL hDevNames, HGLOBAL hDevMode, LPBYTE& pNames,
                             DWORD& nNamesLength, LPBYTE& pMode, DWORD& nModeLength) = 0;
  virtual void GetDefaultDeviceHandles(CGXPrintDevice* pDevice) = 0;
  virtual HDC GetPrintDC(CGXPrintDevice* pDevice) = 0;
  virtual void ResetPrintDC(CGXPrintDevice* pDevice) = 0;
  virtual void CopyOutHandles(CGXPrintDevice* pDevice, HGLOBAL& hDevNames, HGLOBAL& hDevMode) = 0;
  virtual BOOL CompareDeviceHandles(CGXPrintDevice* pDevice, HGLOBAL hDevNames, HGLOBAL hDevMode) = 0;
  virtual BOOL CompareBlocks(CGXPrintDevice* pDevice, const void* pNames, DWORD nNamesLength, const void* pMode,
                             DWORD nModeLength) = 0;
};

// The application-wide print-device object.
class CGXPrintDeviceImp : public CGXAbstractPrintDeviceImp {
public:
  void SetAppPrinter(CGXPrintDevice* pDevice) override;
  int DoPrintDialog(CGXPrintDevice* pDevice, CPrintDialog* pDialog) override;
  BOOL DoPreparePrinting(CGXPrintDevice* pDevice, CPrintInfo* pInfo, CView* pView) override;
  void CopyDeviceHandles(CGXPrintDevice* pDevice, HGLOBAL hDevNames, HGLOBAL hDevMode) override;
  void CreateDeviceHandles(CGXPrintDevice* pDevice, const void* pNames, DWORD nNamesLength, const void* pMode,
                           DWORD nModeLength) override;
  void FreeDevice(CGXPrintDevice* pDevice) override;
  void GetDeviceInfo(CGXPrintDevice* pDevice, HGLOBAL hDevNames, HGLOBAL hDevMode, LPBYTE& pNames,
                     DWORD& nNamesLength, LPBYTE& pMode, DWORD& nModeLength) override;
  void GetDefaultDeviceHandles(CGXPrintDevice* pDevice) override;
  HDC GetPrintDC(CGXPrintDevice* pDevice) override;
  void ResetPrintDC(CGXPrintDevice* pDevice) override;
  void CopyOutHandles(CGXPrintDevice* pDevice, HGLOBAL& hDevNames, HGLOBAL& hDevMode) override;
  BOOL CompareDeviceHandles(CGXPrintDevice* pDevice, HGLOBAL hDevNames, HGLOBAL hDevMode) override;
  BOOL CompareBlocks(CGXPrintDevice* pDevice, const void* pNames, DWORD nNamesLength, const void* pMode,
                     DWORD nModeLength) override;
};
