// In-process drag and drop: a data source offers blocks by clipboard format, DoDragDrop runs a modal loop that
// follows the mouse over the registered drop targets until the button is released (drop) or Escape is pressed
// (cancel). Headless, the loop takes the scripted "Drag" steps of platform/backend/modal_script.h: a step may
// inject input and let the loop run on it, or answer at once with event.point (screen) as the place: nonzero
// drops there, 0 cancels there.
#pragma once
#include <map>
#include <memory>

#include "platform/base/geometry.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/ole/com.h"
#include "platform/framework/core/cmd_target.h"

class CWnd;

typedef WORD CLIPFORMAT;
typedef DWORD DROPEFFECT;
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

namespace platform::ole {
// The blocks of a data source, shared with the data objects that read them during a drag.
struct DataStore {
  std::map<CLIPFORMAT, HGLOBAL> blocks;  // owned
  ~DataStore();
};
}  // namespace platform::ole

class COleDataObject {
public:
  COleDataObject() = default;
  // Reads the data of a source (during a drag, the dragged source's).
  void Attach(std::shared_ptr<platform::ole::DataStore> data) { m_data = std::move(data); }
  void Release() { m_data.reset(); }
  BOOL IsDataAvailable(CLIPFORMAT cfFormat) const;
  // A copy of the block, which the caller frees; null when the format is not offered.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat) const;

private:
  std::shared_ptr<platform::ole::DataStore> m_data;
};

class COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)
public:
  COleDataSource();
  ~COleDataSource() override;
  // The source owns the block from now on; a second block of a format replaces (and frees) the first.
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal);
  void Empty();
  // Runs the drag; answers the effect of the drop, DROPEFFECT_NONE when cancelled or refused. With a start
  // rectangle (screen coordinates) the drag begins only once the mouse leaves it.
  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = nullptr);

private:
  std::shared_ptr<platform::ole::DataStore> m_data;
  std::shared_ptr<bool> m_alive;  // cleared when the source goes away during its own drag
};

class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)
public:
  COleDropTarget() = default;
  ~COleDropTarget() override;  // revokes
  // FALSE when the window has no handle or already has a target.
  BOOL Register(CWnd* pWnd);
  // From now on the target is never called again.
  virtual void Revoke();

  // Points are client coordinates of the window; the answers are DROPEFFECT_ values.
  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

  HWND m_hWnd = nullptr;
};
