// The drawing interface: device contexts, objects, regions, lines, fills and raster operations.
#pragma once
#include "platform/gdi/gdi_types.h"

// Objects.
HGDIOBJ GetStockObject(int which);
// An object must be selected out of its DC first: the usual order is to put back the handle
// SelectObject returned, then delete the object.
BOOL DeleteObject(HGDIOBJ obj);
// Answers the object it replaces, which callers keep to restore later. A region is the exception:
// selecting one sets the clip, and the result is a region kind, not a handle.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
int GetObject(HGDIOBJ obj, int size, LPVOID out);
#define GetObjectA GetObject
DWORD GetObjectType(HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
BOOL UnrealizeObject(HGDIOBJ obj);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
// style_entries holds alternating dash and gap lengths and goes with PS_USERSTYLE only; other
// styles pass a count of 0 and null.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD style_count, const DWORD* style_entries);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HPALETTE CreatePalette(const LOGPALETTE* lp);
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL background);
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out);
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);
COLORREF GetDCBrushColor(HDC hdc);
COLORREF GetDCPenColor(HDC hdc);

// Device contexts.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
// A positive value names a level that SaveDC answered, a negative one counts back from the newest,
// so -1 undoes the last save. Levels above the restored one go too: after three saves, restoring 2
// leaves only level 1.
BOOL RestoreDC(HDC hdc, int saved);
HWND WindowFromDC(HDC hdc);
int GetDeviceCaps(HDC hdc, int index);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int SetTextCharacterExtra(HDC hdc, int extra);
int GetTextCharacterExtra(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetBrushOrgEx(HDC hdc, LPPOINT out);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT out);

// Coordinates.
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT out);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT out);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
// Window extents work as a ratio with the viewport extents: device = (logical - window origin) *
// viewport extent / window extent + viewport origin. With window origin 10, window extent 100,
// viewport extent 200 and viewport origin 5, logical 30 becomes 20 * 200 / 100 + 5 = 45. Only the
// isotropic and anisotropic map modes let callers change the extents.
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, LPSIZE old);
BOOL GetWindowExtEx(HDC hdc, LPSIZE out);
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, LPSIZE old);
BOOL GetViewportExtEx(HDC hdc, LPSIZE out);
// Each extent is multiplied by its num and divided by its den, so 100 with 3 and 2 becomes 150;
// the denominators must not be 0.
BOOL ScaleWindowExtEx(HDC hdc, int xnum, int xden, int ynum, int yden, LPSIZE old);
BOOL ScaleViewportExtEx(HDC hdc, int xnum, int xden, int ynum, int yden, LPSIZE old);
// Converts the points in place, so a caller that still needs the device values must copy them
// first.
BOOL DPtoLP(HDC hdc, LPPOINT pts, int count);
BOOL LPtoDP(HDC hdc, LPPOINT pts, int count);
BOOL GetDCOrgEx(HDC hdc, LPPOINT out);

// Regions.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* r);
// w and h are the full width and height of the corner ellipse, so a corner's radius is half of
// each: 10 and 10 round by 5 pixels.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fill_mode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// dst must be an existing region; its old contents are replaced, and it may be the same handle as
// a or b. RGN_COPY reads only a. The result is the kind of region made, with ERROR for failure, so
// an empty result is not a failure.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN rgn, LPRECT out);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* r);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h);
BOOL InvertRgn(HDC hdc, HRGN rgn);
BOOL PaintRgn(HDC hdc, HRGN rgn);

// Clipping (device units for regions, logical units for rectangles).
int SelectClipRgn(HDC hdc, HRGN rgn);
// Works on a copy of the region, so the caller still owns rgn and must delete it. A null region is
// accepted only with RGN_COPY, where it removes the clip.
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int dx, int dy);
int GetClipBox(HDC hdc, LPRECT out);
// Copies the clip into out, which must already be a valid region. Answers 1 when there is a clip,
// 0 when there is none and -1 on failure, so it can't be tested as a plain BOOL.
int GetClipRgn(HDC hdc, HRGN out);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* r);

// Lines and shapes.
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* pts, int count);
// Starts at the current position and leaves it at the last point, unlike Polyline, which neither
// reads nor moves it.
BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count);
BOOL Polygon(HDC hdc, const POINT* pts, int count);
// pts holds the polygons one after another, and counts has one entry for each: counts of 3 and 4
// take points 0 to 2 and 3 to 6, seven in all.
BOOL PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int w, int h);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The two points only set the directions of rays from the ellipse's centre, so they need not lie
// on the curve.
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);

// Fills and pixels.
int FillRect(HDC hdc, const RECT* r, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* r, HBRUSH brush);
// Inverting the same rectangle twice restores the pixels, which lets callers erase a highlight
// without a repaint.
BOOL InvertRect(HDC hdc, const RECT* r);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);

// Bitmaps and raster transfers.
HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bm);
HBITMAP CreateCompatibleBitmap(HDC hdc, int w, int h);
HBITMAP CreateDiscardableBitmap(HDC hdc, int w, int h);
// The pointer stored in bits belongs to the bitmap and dies with it. Rows are padded to 4 bytes: 5
// pixels at 24 bits need 15 bytes and take 16. A negative height in the header makes the first row
// the top one.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* bih, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage);
// Rows here are padded to 2 bytes, not the 4 of a DIB: a 13-pixel monochrome row takes 2 bytes
// here and 4 in a DIB.
LONG GetBitmapBits(HBITMAP bm, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bm, DWORD size, const void* bits);
int GetDIBits(HDC hdc, HBITMAP bm, UINT start, UINT lines, LPVOID bits, BITMAPINFO* bmi, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bm, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage);
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage);
int StretchDIBits(HDC hdc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop);
BOOL BitBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop);
// Source and destination sizes of opposite sign mirror the image on that axis. The stretch mode is
// the destination DC's.
BOOL StretchBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop);
BOOL MaskBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, HBITMAP mask, int xm, int ym, DWORD rop);
BOOL TransparentBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT transparent);
// Call before touching the bits of a DIB section directly, so that drawing still queued has
// reached them.
BOOL GdiFlush();
// A bitmap from the resource table (RT_BITMAP: a packed DIB or a .bmp file); null when missing or malformed.
// Without a module (instance null) the system's monochrome bitmaps below, 13 x 13.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
#define OBM_CHECK 32760
#define OBM_RADIODOT 32739
#define LoadBitmapA LoadBitmap

// Icons (colour image and AND mask) and images from the resource table or files.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_MONOCHROME 0x0001
#define LR_LOADFROMFILE 0x0010
#define LR_LOADTRANSPARENT 0x0020
#define LR_DEFAULTSIZE 0x0040
#define LR_LOADMAP3DCOLORS 0x1000
#define LR_CREATEDIBSECTION 0x2000
#define LR_SHARED 0x8000
// Icon resources (RT_GROUP_ICON or RT_ICON) hold .ico files; the entry nearest the size is taken and scaled to it.
// A bitmap asked at a size (cx and cy not 0) is resampled to it, from its drawing for larger screens when the
// resource has one ("<name>@2x" ...).
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
#define LoadImageA LoadImage
// An icon at the system's icon size (32 pixels on the classic screen, grown with the screen's scale).
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
#define LoadIconA LoadIcon
HICON CreateIconIndirect(PICONINFO info);
// The mask and colour bitmaps placed in info are new ones that the caller must delete, or each
// query leaks them.
BOOL GetIconInfo(HICON icon, PICONINFO info);
BOOL DestroyIcon(HICON icon);
HICON CopyIcon(HICON icon);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
// With w and h 0 and no DI_DEFAULTSIZE in flags, the image is drawn at its own size.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int w, int h, UINT step, HBRUSH flicker_free, UINT flags);

// Fonts and text.
HFONT CreateFontIndirect(const LOGFONT* lf);
#define CreateFontIndirectA CreateFontIndirect
// A positive height asks for the cell height, a negative one for the character height, which is
// the cell less its internal leading: a 16-pixel cell with 3 of leading matches -13.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeout, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                 DWORD pitch_family, LPCSTR face);
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm);
int GetTextFace(HDC hdc, int count, LPSTR face);
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int len, LPSIZE size);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int len, LPSIZE size);
BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int len, int max_extent, LPINT fit, LPINT dx, LPSIZE size);
// last is included, so widths needs last - first + 1 entries: 26 for 'A' to 'Z'.
BOOL GetCharWidth(HDC hdc, UINT first, UINT last, LPINT widths);
#define GetCharWidth32 GetCharWidth
#define GetTextExtentPoint32A GetTextExtentPoint32
#define GetTextMetricsA GetTextMetrics
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int len);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* r, LPCSTR text, UINT len, const INT* dx);
LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int len, int ntabs, const INT* tabs, int tab_origin);
// The extent comes packed in one DWORD, with the height in the high word and the width in the low
// word.
DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int len, int ntabs, const INT* tabs);
int DrawText(HDC hdc, LPCSTR text, int len, LPRECT r, UINT format);
// text is writable because DT_MODIFYSTRING stores the shortened string back; the buffer then needs
// room for up to four more characters.
int DrawTextEx(HDC hdc, LPSTR text, int len, LPRECT r, UINT format, LPDRAWTEXTPARAMS params);
#define DrawTextA DrawText
#define TextOutA TextOut
#define ExtTextOutA ExtTextOut
int EnumFontFamilies(HDC hdc, LPCSTR family, FONTENUMPROC proc, LPARAM lparam);
int EnumFontFamiliesEx(HDC hdc, LPLOGFONT lf, FONTENUMPROC proc, LPARAM lparam, DWORD flags);
BOOL GrayString(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, LPARAM data, int len, int x, int y, int w, int h);
BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y, int w, int h,
               UINT flags);

// User interface elements.
BOOL DrawEdge(HDC hdc, LPRECT r, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC hdc, LPRECT r, UINT type, UINT state);
// Drawn by XOR, so a second call with the same rectangle erases the first; calls must stay paired.
BOOL DrawFocusRect(HDC hdc, const RECT* r);

namespace platform {
// A count that grows with every deletion of a GDI object: a handle seen while it stands still names the same object.
uint64_t GdiObjectEpoch();
}  // namespace platform
