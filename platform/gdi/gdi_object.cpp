// CGdiObject family: attaching handles, per-thread maps of wrappers, temporary wrappers.
#include "platform/gdi/gdi_object.h"

#include <unordered_map>

#include "platform/gdi/cdc.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/resources/resource.h"

// Ties wrappers to handles through two maps kept per thread. Attach records the owner's wrapper as
// permanent, and Detach takes that record out again. FromHandle searches the permanent map, then
// the temporary one, and makes a temporary wrapper when both miss. Temporary wrappers last until
// DeleteTempMap or the end of the thread and go without deleting their handles.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

namespace {

// Wrappers of this thread: permanent ones (attached by their owner) and temporary ones (made by FromHandle).
struct GdiMaps {
  std::unordered_map<HGDIOBJ, CGdiObject*> permanent;
  std::unordered_map<HGDIOBJ, CGdiObject*> temporary;
  void DeleteTemporary() {
    // Emptying the member first keeps the loop off a map that code run by the deletes could
    // change.
    auto temps = std::move(temporary);
    temporary.clear();
    for (auto& [h, o] : temps) {
      // With no handle, the destructor's DeleteObject returns at once, so the drawing object
      // outlives its temporary wrapper.
      o->m_hObject = nullptr;
      delete o;
    }
  }
  ~GdiMaps() { DeleteTemporary(); }
};

GdiMaps& Maps() {
  thread_local GdiMaps maps;
  return maps;
}

// The class must match the handle's kind, because FromHandle in CPen, CBrush and the others
// downcasts the result unchecked.
CGdiObject* NewWrapper(HGDIOBJ h) {
  switch (::GetObjectType(h)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return new CPen;
    case OBJ_BRUSH: return new CBrush;
    case OBJ_FONT: return new CFont;
    case OBJ_BITMAP: return new CBitmap;
    case OBJ_REGION: return new CRgn;
    case OBJ_PAL: return new CPalette;
  }
  return new CGdiObject;
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ h) {
  if (!h) return nullptr;
  GdiMaps& m = Maps();
  if (auto it = m.permanent.find(h); it != m.permanent.end()) return it->second;
  if (auto it = m.temporary.find(h); it != m.temporary.end()) return it->second;
  CGdiObject* o = NewWrapper(h);
  o->m_hObject = h;
  m.temporary[h] = o;
  return o;
}

void PASCAL CGdiObject::DeleteTempMap() { Maps().DeleteTemporary(); }

BOOL CGdiObject::Attach(HGDIOBJ h) {
  // A null handle leaves the current object in place, so a failed create or load keeps the old
  // one.
  if (!h) return FALSE;
  if (m_hObject) DeleteObject();
  m_hObject = h;
  Maps().permanent[h] = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) {
    auto& perm = Maps().permanent;
    // Another wrapper may have attached the same handle later and taken over the entry; that entry
    // must stay.
    if (auto it = perm.find(h); it != perm.end() && it->second == this) perm.erase(it);
  }
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach runs first, so neither this thread's map entry nor m_hObject still names the handle
  // when it is destroyed.
  return ::DeleteObject(Detach());
}

CBrush::CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject))) : FALSE;
}

BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(platform::SystemColor(index))); }

BOOL CFont::CreatePointFont(int point_size, LPCTSTR face, CDC* dc) {
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = point_size;
  // Longer names are cut to LF_FACESIZE - 1 characters plus the terminator.
  if (face) snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face);
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc) {
  if (!lf) return FALSE;
  LOGFONT copy = *lf;
  // For 80 tenths at 96 dpi, (80 * 96 + 360) / 720 gives 11, so lfHeight becomes -11.
  int dpi = dc && dc->m_hDC ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // Tenths of a point to pixels, rounded; negative: a character height.
  copy.lfHeight = -int((std::abs(long(lf->lfHeight)) * dpi + 360) / 720);
  return CreateFontIndirect(&copy);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h));
}

BOOL CBitmap::LoadBitmap(LPCTSTR name) {
  HBITMAP h = ::LoadBitmap(AfxGetResourceHandle(), name);
  if (!h) h = ::LoadBitmap(AfxGetInstanceHandle(), name);
  return Attach(h);
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* dc, int w, int h) { return CreateCompatibleBitmap(dc, w, h); }

namespace platform {
// Temporary pointers still held on this thread dangle afterwards.
void DeleteTempGdiObjects() {
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
}
}  // namespace platform
