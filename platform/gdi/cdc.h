// CDC: the framework's device context object, a thin layer over an HDC.
#pragma once
#include "platform/base/geometry.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_object.h"
#include "platform/text/cstring.h"

class CWnd;

// Wraps up to two device contexts: m_hDC, which receives the output, and m_hAttribDC, which
// answers questions about the device and its settings. Drawing members use m_hDC, getters mostly
// go through Attrib(), and setters go through Both() so that the two DCs stay in step. After
// Attach both handles are the same and the distinction disappears; it matters once SetAttribDC or
// SetOutputDC makes them differ, for example to draw to one device while measuring on another.
class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
public:
  // The output DC, and the handle this object owns: the destructor deletes whatever is stored
  // here, however it got here.
  HDC m_hDC = nullptr;
  // The attribute DC. It is never deleted through this member, so a handle that differs from m_hDC
  // remains the caller's to release. When it is null, Attrib() falls back to m_hDC.
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;

  CDC() = default;
  ~CDC() override;  // deletes an attached DC
  // Copying is disabled because two objects holding one m_hDC would both delete it.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  // The wrapper attached to a handle, or a temporary one deleted at idle time.
  static CDC* PASCAL FromHandle(HDC h);
  // Affects the calling thread alone. Pointers that FromHandle returned for unattached handles
  // dangle afterwards, though the DCs themselves stay alive, so don't keep such pointers across
  // idle time.
  static void PASCAL DeleteTempMap();
  // Takes ownership of h, sets both handles to it and registers this object so that FromHandle
  // finds it on the same thread. A null h returns FALSE and changes nothing.
  BOOL Attach(HDC h);
  // Hands the output DC back to the caller, who must then release it. Both handles become null, so
  // the destructor has nothing left to delete. Call it on the thread that attached, as the maps
  // are per thread.
  HDC Detach();
  // Replaces the handle only: the previous attribute DC is not released, and settings already made
  // on the output DC are not copied to the new one.
  virtual void SetAttribDC(HDC h) { m_hAttribDC = h; }
  // Bypasses the wrapper map, so FromHandle(h) does not find this object. The destructor will
  // still delete h, so a borrowed handle has to be taken out with ReleaseOutputDC first.
  virtual void SetOutputDC(HDC h) { m_hDC = h; }
  // Afterwards queries and settings fall back to the output DC, if there is one.
  virtual void ReleaseAttribDC() { m_hAttribDC = nullptr; }
  // Forgets the output DC without deleting it. Settings and most queries still work through the
  // attribute DC, but drawing members then pass a null handle.
  virtual void ReleaseOutputDC() { m_hDC = nullptr; }
  BOOL IsPrinting() const { return m_bPrinting; }
  CWnd* GetWindow() const;  // defined by the window manager's framework

  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  // Saves the state of both DCs but returns only the attribute DC's level.
  virtual int SaveDC() { return Both(::SaveDC); }
  // The same number is applied to both DCs, so an absolute level suits both only if their save
  // stacks are equally deep. A relative value such as -1 undoes the latest save on each.
  virtual BOOL RestoreDC(int saved) { return Both(::RestoreDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(Attrib(), index); }

  // Objects.
  CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectGdiObject(pen)); }
  // The casts in these overloads are sound because GDI returns the previous object of the same
  // kind as the one selected: a brush in, the old brush out.
  CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(SelectGdiObject(brush)); }
  virtual CFont* SelectObject(CFont* font) { return static_cast<CFont*>(SelectGdiObject(font)); }
  CBitmap* SelectObject(CBitmap* bitmap) { return static_cast<CBitmap*>(SelectGdiObject(bitmap)); }
  // A region becomes the clip region rather than a selected object, so the result is a region
  // complexity code and there is no previous object to restore. Null removes the clipping.
  int SelectObject(CRgn* rgn) { return Both(::SelectClipRgn, rgn ? (HRGN)*rgn : nullptr); }
  CGdiObject* SelectObject(CGdiObject* obj) { return SelectGdiObject(obj); }
  // Returns the attribute DC's previous object. If the output DC had a different one selected,
  // that handle is not reported, and selecting the result back puts the attribute DC's object into
  // both.
  HGDIOBJ SelectObject(HGDIOBJ obj) { return Both(::SelectObject, obj); }
  virtual CGdiObject* SelectStockObject(int index) {
    return CGdiObject::FromHandle(Both(::SelectObject, ::GetStockObject(index)));
  }
  CPalette* SelectPalette(CPalette* pal, BOOL background) {
    return CPalette::FromHandle(Both(::SelectPalette, pal ? (HPALETTE)*pal : nullptr, background));
  }
  // Works on the output DC alone, since that is where the colours are shown.
  UINT RealizePalette() { return ::RealizePalette(m_hDC); }
  // The getters from here to GetCurrentPalette may return temporary wrappers, which live only
  // until DeleteTempMap.
  CPen* GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(Attrib(), OBJ_PEN)); }
  CBrush* GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(Attrib(), OBJ_BRUSH)); }
  CFont* GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(Attrib(), OBJ_FONT)); }
  CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(Attrib(), OBJ_BITMAP)); }
  CPalette* GetCurrentPalette() const {
    return CPalette::FromHandle((HPALETTE)::GetCurrentObject(Attrib(), OBJ_PAL));
  }

  // Attributes.
  virtual COLORREF SetTextColor(COLORREF c) { return Both(::SetTextColor, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(Attrib()); }
  virtual COLORREF SetBkColor(COLORREF c) { return Both(::SetBkColor, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(Attrib()); }
  int SetBkMode(int mode) { return Both(::SetBkMode, mode); }
  int GetBkMode() const { return ::GetBkMode(Attrib()); }
  UINT SetTextAlign(UINT align) { return Both(::SetTextAlign, align); }
  UINT GetTextAlign() const { return ::GetTextAlign(Attrib()); }
  int SetROP2(int mode) { return Both(::SetROP2, mode); }
  int GetROP2() const { return ::GetROP2(Attrib()); }
  int SetPolyFillMode(int mode) { return Both(::SetPolyFillMode, mode); }
  int GetPolyFillMode() const { return ::GetPolyFillMode(Attrib()); }
  int SetStretchBltMode(int mode) { return Both(::SetStretchBltMode, mode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(Attrib()); }
  int SetTextCharacterExtra(int extra) { return Both(::SetTextCharacterExtra, extra); }
  int GetTextCharacterExtra() const { return ::GetTextCharacterExtra(Attrib()); }
  COLORREF SetDCBrushColor(COLORREF c) { return Both(::SetDCBrushColor, c); }
  COLORREF SetDCPenColor(COLORREF c) { return Both(::SetDCPenColor, c); }
  CPoint SetBrushOrg(int x, int y) {
    CPoint old;
    // When the DCs differ both calls write to old. Both() calls the attribute DC last, so its
    // previous origin is the one returned. The other setters that pass &old rely on the same
    // order.
    Both(::SetBrushOrgEx, x, y, &old);
    return old;
  }
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  CPoint GetBrushOrg() const {
    CPoint p;
    ::GetBrushOrgEx(Attrib(), &p);
    return p;
  }

  // Coordinates.
  virtual int SetMapMode(int mode) { return Both(::SetMapMode, mode); }
  int GetMapMode() const { return ::GetMapMode(Attrib()); }
  // The two-integer form is the virtual one and the POINT overload forwards to it, so a derived
  // class needs to override only this one to catch both.
  virtual CPoint SetViewportOrg(int x, int y) {
    CPoint old;
    Both(::SetViewportOrgEx, x, y, &old);
    return old;
  }
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  virtual CPoint OffsetViewportOrg(int dx, int dy) {
    CPoint old;
    Both(::OffsetViewportOrgEx, dx, dy, &old);
    return old;
  }
  CPoint GetViewportOrg() const {
    CPoint p;
    ::GetViewportOrgEx(Attrib(), &p);
    return p;
  }
  virtual CSize SetViewportExt(int cx, int cy) {
    CSize old;
    Both(::SetViewportExtEx, cx, cy, &old);
    return old;
  }
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CSize GetViewportExt() const {
    CSize s;
    ::GetViewportExtEx(Attrib(), &s);
    return s;
  }
  // Multiplies each extent by its numerator and divides by its denominator: an x extent of 100
  // with xn 3 and xd 2 becomes 150. The returned size is the extent before scaling.
  virtual CSize ScaleViewportExt(int xn, int xd, int yn, int yd) {
    CSize old;
    Both(::ScaleViewportExtEx, xn, xd, yn, yd, &old);
    return old;
  }
  CPoint SetWindowOrg(int x, int y) {
    CPoint old;
    Both(::SetWindowOrgEx, x, y, &old);
    return old;
  }
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint OffsetWindowOrg(int dx, int dy) {
    CPoint old;
    Both(::OffsetWindowOrgEx, dx, dy, &old);
    return old;
  }
  CPoint GetWindowOrg() const {
    CPoint p;
    ::GetWindowOrgEx(Attrib(), &p);
    return p;
  }
  virtual CSize SetWindowExt(int cx, int cy) {
    CSize old;
    Both(::SetWindowExtEx, cx, cy, &old);
    return old;
  }
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  CSize GetWindowExt() const {
    CSize s;
    ::GetWindowExtEx(Attrib(), &s);
    return s;
  }
  virtual CSize ScaleWindowExt(int xn, int xd, int yn, int yd) {
    CSize old;
    Both(::ScaleWindowExtEx, xn, xd, yn, yd, &old);
    return old;
  }
  void DPtoLP(LPPOINT pts, int count = 1) const { ::DPtoLP(Attrib(), pts, count); }
  // Treats the RECT as two consecutive POINTs, left/top and right/bottom, which its four LONG
  // members allow; hence the count of 2. If the mapping flips an axis, top may end up greater than
  // bottom.
  void DPtoLP(LPRECT r) const { ::DPtoLP(Attrib(), reinterpret_cast<LPPOINT>(r), 2); }
  // Unlike the point and rectangle forms, this scales by the extents alone and ignores the
  // origins, because a size has no position. The result is normally non-negative.
  void DPtoLP(LPSIZE s) const;
  void LPtoDP(LPPOINT pts, int count = 1) const { ::LPtoDP(Attrib(), pts, count); }
  void LPtoDP(LPRECT r) const { ::LPtoDP(Attrib(), reinterpret_cast<LPPOINT>(r), 2); }
  void LPtoDP(LPSIZE s) const;
  // HIMETRIC (0.01 mm) conversions at the DC's resolution.
  void DPtoHIMETRIC(LPSIZE s) const;
  void HIMETRICtoDP(LPSIZE s) const;
  void LPtoHIMETRIC(LPSIZE s) const;
  void HIMETRICtoLP(LPSIZE s) const;

  // Clipping.
  virtual int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
  int SelectClipRgn(CRgn* rgn) { return Both(::SelectClipRgn, rgn ? (HRGN)*rgn : nullptr); }
  // GDI accepts a null region here only with RGN_COPY, where it resets the clipping; the other
  // modes need a region to combine with.
  int SelectClipRgn(CRgn* rgn, int mode) { return Both(::ExtSelectClipRgn, rgn ? (HRGN)*rgn : nullptr, mode); }
  int ExcludeClipRect(int l, int t, int r, int b) { return Both(::ExcludeClipRect, l, t, r, b); }
  int ExcludeClipRect(LPCRECT r) { return Both(::ExcludeClipRect, r->left, r->top, r->right, r->bottom); }
  int IntersectClipRect(int l, int t, int r, int b) { return Both(::IntersectClipRect, l, t, r, b); }
  int IntersectClipRect(LPCRECT r) { return Both(::IntersectClipRect, r->left, r->top, r->right, r->bottom); }
  int OffsetClipRgn(int dx, int dy) { return Both(::OffsetClipRgn, dx, dy); }
  int OffsetClipRgn(SIZE s) { return Both(::OffsetClipRgn, s.cx, s.cy); }
  virtual BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
  virtual BOOL RectVisible(LPCRECT r) const { return ::RectVisible(m_hDC, r); }

  // Lines and shapes.
  CPoint GetCurrentPosition() const {
    CPoint p;
    ::GetCurrentPositionEx(Attrib(), &p);
    return p;
  }
  // Moves the position in both DCs and returns the attribute DC's previous one.
  CPoint MoveTo(int x, int y) {
    CPoint old;
    Both(::MoveToEx, x, y, &old);
    return old;
  }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Polyline(const POINT* pts, int count) { return ::Polyline(m_hDC, pts, count); }
  BOOL PolylineTo(const POINT* pts, int count) { return ::PolylineTo(m_hDC, pts, DWORD(count)); }
  BOOL Polygon(const POINT* pts, int count) { return ::Polygon(m_hDC, pts, count); }
  // The points of all polygons lie end to end in pts, and counts holds one entry per polygon:
  // counts {3, 4} with polys 2 reads seven points.
  BOOL PolyPolygon(const POINT* pts, const INT* counts, int polys) { return ::PolyPolygon(m_hDC, pts, counts, polys); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  // w and h are the full width and height of the corner ellipse, so each corner curve spans half
  // of them.
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  BOOL RoundRect(LPCRECT r, POINT p) { return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, p.x, p.y); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  // The last two points only give the directions of the start and end radials from the centre, so
  // they need not lie on the ellipse.
  BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2);
  }
  BOOL Arc(LPCRECT r, POINT a, POINT b) { return Arc(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
  BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2);
  }
  BOOL Pie(LPCRECT r, POINT a, POINT b) { return Pie(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
  BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ::Chord(m_hDC, l, t, r, b, x1, y1, x2, y2);
  }
  BOOL Chord(LPCRECT r, POINT a, POINT b) { return Chord(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }

  // Fills and pixels.
  void FillRect(LPCRECT r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? (HBRUSH)*brush : nullptr); }
  void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? (HBRUSH)*brush : nullptr); }
  void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
  // Fills with a colour; the DC's background colour is left set to it.
  void FillSolidRect(LPCRECT r, COLORREF c);
  // Takes a width and height: x 10 with cx 5 becomes left 10 and right 15, right being the
  // exclusive edge.
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
  void Draw3dRect(LPCRECT r, COLORREF top_left, COLORREF bottom_right);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right);
  // Both pointers are dereferenced, so unlike FillRect neither the region nor the brush may be
  // null.
  BOOL FillRgn(CRgn* rgn, CBrush* brush) { return ::FillRgn(m_hDC, *rgn, *brush); }
  BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) { return ::FrameRgn(m_hDC, *rgn, *brush, w, h); }
  BOOL InvertRgn(CRgn* rgn) { return ::InvertRgn(m_hDC, *rgn); }
  BOOL PaintRgn(CRgn* rgn) { return ::PaintRgn(m_hDC, *rgn); }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  // A null src is passed on as a null HDC, which suits raster operations that use no source, such
  // as BLACKNESS. Otherwise pixels are read from the source's output DC, not its attribute DC.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
  }
  // xm and ym are the offset into the mask bitmap, separate from the source offset xs and ys.
  BOOL MaskBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, CBitmap& mask, int xm, int ym, DWORD rop) {
    return ::MaskBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, mask, xm, ym, rop);
  }
  BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, UINT transparent) {
    return ::TransparentBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, transparent);
  }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF SetPixel(POINT p, COLORREF c) { return ::SetPixel(m_hDC, p.x, p.y, c); }
  BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
  BOOL SetPixelV(POINT p, COLORREF c) { return ::SetPixelV(m_hDC, p.x, p.y, c); }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  BOOL DrawIcon(POINT p, HICON icon) { return ::DrawIcon(m_hDC, p.x, p.y, icon); }

  // Text.
  virtual BOOL TextOut(int x, int y, LPCTSTR text, int len) { return ::TextOut(m_hDC, x, y, text, len); }
  // Passes the stored length, so the text need not be scanned for its end, and goes through the
  // virtual overload so that derived classes see it.
  BOOL TextOut(int x, int y, const CString& s) { return TextOut(x, y, (LPCTSTR)s, s.GetLength()); }
  // dx may be null for default spacing; otherwise it gives the advance for each character, so it
  // needs len entries.
  virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCTSTR text, UINT len, LPINT dx) {
    return ::ExtTextOut(m_hDC, x, y, options, r, text, len, dx);
  }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, const CString& s, LPINT dx) {
    return ExtTextOut(x, y, options, r, (LPCTSTR)s, UINT(s.GetLength()), dx);
  }
  virtual CSize TabbedTextOut(int x, int y, LPCTSTR text, int len, int ntabs, LPINT tabs, int origin) {
    // The API packs the width into the low word and the height into the high word, and CSize is
    // built from that DWORD.
    return CSize(DWORD(::TabbedTextOut(m_hDC, x, y, text, len, ntabs, tabs, origin)));
  }
  CSize TabbedTextOut(int x, int y, const CString& s, int ntabs, LPINT tabs, int origin) {
    return TabbedTextOut(x, y, (LPCTSTR)s, s.GetLength(), ntabs, tabs, origin);
  }
  // With DT_CALCRECT nothing is drawn and r is rewritten to fit the text, which is why r is not
  // const.
  virtual int DrawText(LPCTSTR text, int len, LPRECT r, UINT format) {
    return ::DrawText(m_hDC, text, len, r, format);
  }
  int DrawText(const CString& s, LPRECT r, UINT format) {
    return DrawText((LPCTSTR)s, s.GetLength(), r, format);
  }
  // The text is a writable buffer because DT_MODIFYSTRING lets the call store the shortened string
  // in it.
  int DrawTextEx(LPTSTR text, int len, LPRECT r, UINT format, LPDRAWTEXTPARAMS params) {
    return ::DrawTextEx(m_hDC, text, len, r, format, params);
  }
  // Measures with the font of the attribute DC, whereas GetOutputTextExtent uses that of the
  // output DC. The two can disagree when the DCs differ.
  CSize GetTextExtent(LPCTSTR text, int len) const {
    CSize s;
    ::GetTextExtentPoint32(Attrib(), text, len, &s);
    return s;
  }
  CSize GetTextExtent(const CString& s) const { return GetTextExtent((LPCTSTR)s, s.GetLength()); }
  CSize GetOutputTextExtent(LPCTSTR text, int len) const {
    CSize s;
    ::GetTextExtentPoint32(m_hDC, text, len, &s);
    return s;
  }
  CSize GetOutputTextExtent(const CString& s) const { return GetOutputTextExtent((LPCTSTR)s, s.GetLength()); }
  CSize GetTabbedTextExtent(LPCTSTR text, int len, int ntabs, LPINT tabs) const {
    return CSize(::GetTabbedTextExtent(Attrib(), text, len, ntabs, tabs));
  }
  CSize GetTabbedTextExtent(const CString& s, int ntabs, LPINT tabs) const {
    return GetTabbedTextExtent((LPCTSTR)s, s.GetLength(), ntabs, tabs);
  }
  BOOL GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(Attrib(), tm); }
  BOOL GetOutputTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hDC, tm); }
  int GetTextFace(int count, LPTSTR face) const { return ::GetTextFace(Attrib(), count, face); }
  int GetTextFace(CString& face) const;
  BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const { return ::GetCharWidth(Attrib(), first, last, widths); }
  BOOL GetOutputCharWidth(UINT first, UINT last, LPINT widths) const {
    return ::GetCharWidth(m_hDC, first, last, widths);
  }
  // With a null proc, data is taken as a pointer to the string itself; otherwise it is handed to
  // proc to do the drawing.
  virtual BOOL GrayString(CBrush* brush, GRAYSTRINGPROC proc, LPARAM data, int len, int x, int y, int w, int h) {
    return ::GrayString(m_hDC, brush ? (HBRUSH)*brush : nullptr, proc, data, len, x, y, w, h);
  }
  // Each DrawState overload adds its own image type to flags, so callers pass only state and
  // effect bits such as DSS_DISABLED.
  BOOL DrawState(CPoint p, CSize s, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr) {
    return ::DrawState(m_hDC, brush, nullptr, (LPARAM)bitmap, 0, p.x, p.y, s.cx, s.cy, flags | DST_BITMAP);
  }
  // The bitmap must not be null, as it is dereferenced; the brush may be.
  BOOL DrawState(CPoint p, CSize s, CBitmap* bitmap, UINT flags, CBrush* brush = nullptr) {
    return DrawState(p, s, (HBITMAP)*bitmap, flags, brush ? (HBRUSH)*brush : nullptr);
  }
  BOOL DrawState(CPoint p, CSize s, HICON icon, UINT flags, HBRUSH brush = nullptr) {
    return ::DrawState(m_hDC, brush, nullptr, (LPARAM)icon, 0, p.x, p.y, s.cx, s.cy, flags | DST_ICON);
  }
  // A len of 0 makes the API measure a null-terminated string. With prefix set, an ampersand
  // underlines the next character instead of being drawn.
  BOOL DrawState(CPoint p, CSize s, LPCTSTR text, UINT flags, BOOL prefix = TRUE, int len = 0,
                 HBRUSH brush = nullptr) {
    return ::DrawState(m_hDC, brush, nullptr, (LPARAM)text, WPARAM(len), p.x, p.y, s.cx, s.cy,
                       flags | (prefix ? DST_PREFIXTEXT : DST_TEXT));
  }
  BOOL DrawState(CPoint p, CSize s, DRAWSTATEPROC proc, LPARAM data, UINT flags, HBRUSH brush = nullptr) {
    return ::DrawState(m_hDC, brush, proc, data, 0, p.x, p.y, s.cx, s.cy, flags | DST_COMPLEX);
  }

  // User interface elements.
  BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
  BOOL DrawFrameControl(LPRECT r, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, r, type, state); }
  // Drawn by XOR, so a second call with the same rectangle erases the first.
  void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
  // Tracking rectangles: the frame of r, size thick, inverted with the brush (the half-tone brush by default);
  // the previous frame, when given, is inverted back first.
  void DrawDragRect(LPCRECT r, SIZE size, LPCRECT last, SIZE size_last, CBrush* brush = nullptr,
                    CBrush* brush_last = nullptr);
  // A shared brush of alternating pixels.
  static CBrush* PASCAL GetHalftoneBrush();

protected:
  // Queries go to the attribute DC; settings go to both DCs and answer from the attribute DC.
  HDC Attrib() const { return m_hAttribDC ? m_hAttribDC : m_hDC; }
  // Calls fn on the output DC first and the attribute DC last, returning only the latter's result.
  // Equal handles, or just one handle, lead to a single call, so relative operations such as
  // OffsetViewportOrg are not applied twice. A and B are deduced separately so that arguments can
  // convert to fn's parameter types, such as nullptr to a handle.
  template <class R, class... A, class... B> R Both(R (*fn)(HDC, A...), B... args) {
    if (m_hDC && m_hAttribDC && m_hDC != m_hAttribDC) fn(m_hDC, args...);
    return fn(Attrib(), args...);
  }
  // A null obj leaves the DC untouched and returns null. Otherwise the result wraps the attribute
  // DC's previous object, possibly in a temporary wrapper, so use it to restore the selection soon
  // rather than storing it.
  CGdiObject* SelectGdiObject(CGdiObject* obj) {
    return obj ? CGdiObject::FromHandle(Both(::SelectObject, obj->m_hObject)) : nullptr;
  }
};
