// The framework's wrappers of drawing objects: CGdiObject, CPen, CBrush, CFont, CBitmap, CRgn, CPalette.
#pragma once
#include "platform/base/geometry.h"
#include "platform/gdi/gdi.h"
#include "platform/object/object.h"

// Wraps drawing handles in C++ objects that own them. A wrapper can start empty; a Create or Load
// method makes the object through the global GDI function and hands it to Attach, which first
// deletes whatever the wrapper held. The destructor deletes the handle unless Detach has released
// it. The derived classes add typed conversions, so a wrapper can be passed where its handle is
// expected. FromHandle goes the other way, from handle to wrapper, within the calling thread.
class CDC;

class CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
public:
  // Change it through Attach and Detach: writing it directly leaves the thread's permanent map out
  // of step.
  HGDIOBJ m_hObject = nullptr;

  CGdiObject() = default;
  ~CGdiObject() override;  // deletes the attached object
  // A copy would hold the same handle, and both destructors would delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  // The wrapper attached to a handle, or a temporary one deleted by DeleteTempMap (at idle time).
  static CGdiObject* PASCAL FromHandle(HGDIOBJ h);
  static void PASCAL DeleteTempMap();
  // Takes ownership of h. The map entry belongs to the calling thread, so FromHandle on another
  // thread does not find this wrapper.
  BOOL Attach(HGDIOBJ h);
  // The caller must delete the returned handle; the wrapper is empty and can be used again. Call
  // it on the thread that attached, since only the calling thread's map is searched.
  HGDIOBJ Detach();

  // The wrapper is empty afterwards even if ::DeleteObject fails. FALSE also means there was
  // nothing to delete.
  BOOL DeleteObject();
  int GetObject(int count, LPVOID out) const { return ::GetObject(m_hObject, count, out); }
  UINT GetObjectType() const { return UINT(::GetObjectType(m_hObject)); }
  // Nothing new is made: the shared stock handle is attached, replacing this thread's map entry if
  // another wrapper had attached it.
  BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
  BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
  // Compares handles, not contents: two separately created pens with equal settings differ, and
  // two empty wrappers are equal.
  BOOL operator==(const CGdiObject& o) const { return m_hObject == o.m_hObject; }
  BOOL operator!=(const CGdiObject& o) const { return m_hObject != o.m_hObject; }
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
public:
  CPen() = default;
  // The constructor drops Attach's result; test m_hObject, which stays null if creation failed.
  CPen(int style, int width, COLORREF color) { Attach(::CreatePen(style, width, color)); }
  CPen(int style, int width, const LOGBRUSH* lb, int count = 0, const DWORD* entries = nullptr) {
    Attach(::ExtCreatePen(DWORD(style), DWORD(width), lb, DWORD(count), entries));
  }
  // The cast is unchecked, so h must be a pen handle; null gives null.
  static CPen* PASCAL FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
  operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  BOOL CreatePen(int style, int width, const LOGBRUSH* lb, int count = 0, const DWORD* entries = nullptr) {
    return Attach(::ExtCreatePen(DWORD(style), DWORD(width), lb, DWORD(count), entries));
  }
  BOOL CreatePenIndirect(LPLOGPEN lp) { return Attach(::CreatePenIndirect(lp)); }
  int GetLogPen(LOGPEN* lp) { return ::GetObject(m_hObject, sizeof(LOGPEN), lp); }
  int GetExtLogPen(EXTLOGPEN* lp) { return ::GetObject(m_hObject, sizeof(EXTLOGPEN), lp); }
};

class CBitmap;

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { Attach(::CreateSolidBrush(color)); }
  CBrush(int hatch, COLORREF color) { Attach(::CreateHatchBrush(hatch, color)); }
  explicit CBrush(CBitmap* bitmap);
  static CBrush* PASCAL FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(GetSafeHandle()); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
  BOOL CreateBrushIndirect(const LOGBRUSH* lb) { return Attach(::CreateBrushIndirect(lb)); }
  // The brush keeps its own copy of the pixels. A null bitmap pointer gives FALSE and leaves the
  // brush already held.
  BOOL CreatePatternBrush(CBitmap* bitmap);
  BOOL CreateSysColorBrush(int index);
  int GetLogBrush(LOGBRUSH* lb) { return ::GetObject(m_hObject, sizeof(LOGBRUSH), lb); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
public:
  CFont() = default;
  static CFont* PASCAL FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
  operator HFONT() const { return static_cast<HFONT>(GetSafeHandle()); }
  BOOL CreateFontIndirect(const LOGFONT* lf) { return Attach(::CreateFontIndirect(lf)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeout, BYTE charset, BYTE out_precision, BYTE clip_precision, BYTE quality,
                  BYTE pitch_family, LPCTSTR face) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeout, charset,
                               out_precision, clip_precision, quality, pitch_family, face));
  }
  // Size in tenths of a point, converted with the DC's vertical resolution (96 dpi without a DC).
  BOOL CreatePointFont(int point_size, LPCTSTR face, CDC* dc = nullptr);
  // lfHeight comes in as tenths of a point with its sign ignored; the caller's structure is not
  // changed.
  BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* dc = nullptr);
  int GetLogFont(LOGFONT* lf) { return ::GetObject(m_hObject, sizeof(LOGFONT), lf); }
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
public:
  CBitmap() = default;
  static CBitmap* PASCAL FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
  operator HBITMAP() const { return static_cast<HBITMAP>(GetSafeHandle()); }
  BOOL CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
    return Attach(::CreateBitmap(w, h, planes, bpp, bits));
  }
  BOOL CreateBitmapIndirect(LPBITMAP bm) { return Attach(::CreateBitmapIndirect(bm)); }
  // From the resource module, else from the application.
  BOOL LoadBitmap(LPCTSTR name);
  // The id travels in the pointer's value, as Win32 does for numeric resource names; WORD keeps
  // the low 16 bits, so 65537 becomes 1.
  BOOL LoadBitmap(UINT id) { return LoadBitmap(reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(WORD(id)))); }
  BOOL CreateCompatibleBitmap(CDC* dc, int w, int h);
  BOOL CreateDiscardableBitmap(CDC* dc, int w, int h);
  int GetBitmap(BITMAP* bm) { return ::GetObject(m_hObject, sizeof(BITMAP), bm); }
  DWORD SetBitmapBits(DWORD count, const void* bits) { return DWORD(::SetBitmapBits(*this, count, bits)); }
  DWORD GetBitmapBits(DWORD count, LPVOID bits) const {
    return DWORD(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), LONG(count), bits));
  }
  // Records a size for callers and returns the one before; the bitmap's pixels and real width and
  // height are not touched.
  CSize SetBitmapDimension(int w, int h) {
    CSize old = m_dimension;
    m_dimension = CSize(w, h);
    return old;
  }
  CSize GetBitmapDimension() const { return m_dimension; }

private:
  // Belongs to the wrapper, not the GDI object: another wrapper does not see it, and Attach and
  // Detach leave it as it is.
  CSize m_dimension;
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
public:
  CRgn() = default;
  static CRgn* PASCAL FromHandle(HRGN h) { return static_cast<CRgn*>(CGdiObject::FromHandle(h)); }
  operator HRGN() const { return static_cast<HRGN>(GetSafeHandle()); }
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
  BOOL CreateEllipticRgnIndirect(LPCRECT r) { return Attach(::CreateEllipticRgnIndirect(r)); }
  BOOL CreatePolygonRgn(LPPOINT pts, int count, int mode) { return Attach(::CreatePolygonRgn(pts, count, mode)); }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
  }
  // Writes into the region this wrapper already holds, so create one first, if only an empty
  // CreateRectRgn(0, 0, 0, 0). The result is the region's kind, or ERROR.
  int CombineRgn(CRgn* a, CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? (HRGN)*a : nullptr, b ? (HRGN)*b : nullptr, mode);
  }
  int CopyRgn(CRgn* src) { return ::CombineRgn(*this, src ? (HRGN)*src : nullptr, nullptr, RGN_COPY); }
  // Compares areas, where operator== compares handles; null gives FALSE.
  BOOL EqualRgn(CRgn* other) const { return other && ::EqualRgn(*this, *other); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  int OffsetRgn(POINT p) { return ::OffsetRgn(*this, p.x, p.y); }
  int GetRgnBox(LPRECT r) const { return ::GetRgnBox(*this, r); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
  BOOL RectInRegion(LPCRECT r) const { return ::RectInRegion(*this, r); }
  // Reshapes the existing region under the same handle, whereas CreateRectRgn attaches a new one
  // and deletes the old.
  void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
  void SetRectRgn(LPCRECT r) { ::SetRectRgn(*this, r->left, r->top, r->right, r->bottom); }
};

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)
public:
  CPalette() = default;
  static CPalette* PASCAL FromHandle(HPALETTE h) { return static_cast<CPalette*>(CGdiObject::FromHandle(h)); }
  operator HPALETTE() const { return static_cast<HPALETTE>(GetSafeHandle()); }
  BOOL CreatePalette(LPLOGPALETTE lp) { return Attach(::CreatePalette(lp)); }
  // A null buffer with count 0 makes ::GetPaletteEntries return the number of entries without
  // copying them.
  int GetEntryCount() { return int(::GetPaletteEntries(*this, 0, 0, nullptr)); }
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const {
    return ::GetPaletteEntries(*this, start, count, out);
  }
};

namespace platform {
// Drops the temporary wrappers made by CGdiObject::FromHandle and CDC::FromHandle on this thread.
void DeleteTempGdiObjects();
}  // namespace platform
