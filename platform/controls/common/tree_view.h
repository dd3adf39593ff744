// Tree-view records and values. There is no tree-view window class here: the toolkit's tree view keeps its own
// nodes and speaks these records on them.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/controls/common/common_controls.h"
#include "platform/window/messages.h"

// The type is only declared here, so a handle can be kept, compared and passed on, but not looked
// into.
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;

// Special insert handles: sign-extended 32-bit values.
#define TVI_ROOT ((HTREEITEM)(LONG_PTR)(int)0xFFFF0000)
// On a 64-bit build the cast through int gives 0xFFFFFFFFFFFF0001, so compare whole handles, not
// their low 32 bits.
#define TVI_FIRST ((HTREEITEM)(LONG_PTR)(int)0xFFFF0001)
#define TVI_LAST ((HTREEITEM)(LONG_PTR)(int)0xFFFF0002)
#define TVI_SORT ((HTREEITEM)(LONG_PTR)(int)0xFFFF0003)

// Styles.
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_SINGLEEXPAND 0x0400

// Item states.
#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040
#define TVIS_OVERLAYMASK 0x0F00
// The state image's index sits in bits 12 to 15: index 2 is 2 << 12 = 0x2000, and 0 means no state
// image.
#define TVIS_STATEIMAGEMASK 0xF000
#define TVIS_USERMASK 0xF000

// Item fields.
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIF_INTEGRAL 0x0080

// As cChildren, says that the parent decides whether the item has children; the tree asks through
// TVN_GETDISPINFO.
#define I_CHILDRENCALLBACK (-1)

// Image lists.
#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

// GetNextItem codes.
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009
#define TVGN_LASTVISIBLE 0x000A

// Expand codes.
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
// Equal to TVE_COLLAPSE | TVE_EXPAND, so compare the whole code: a test for the collapse bit alone
// also matches a toggle.
#define TVE_TOGGLE 0x0003
#define TVE_COLLAPSERESET 0x8000

// Selection-change causes.
#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

// Hit-test flags.
#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
// The three bits make 0x46, so test with & rather than ==; the indent, the button and the space to
// the right don't count.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100
#define TVHT_BELOW 0x0200
#define TVHT_TORIGHT 0x0400
#define TVHT_TOLEFT 0x0800

// Notifications (ANSI codes).
#define TVN_FIRST (0U - 400U)
// Codes count down from an unsigned wrap: 0U - 400U is 0xFFFFFE70, so this one is 0xFFFFFE6F.
#define TVN_SELCHANGINGA (TVN_FIRST - 1)
#define TVN_SELCHANGEDA (TVN_FIRST - 2)
#define TVN_GETDISPINFOA (TVN_FIRST - 3)
#define TVN_SETDISPINFOA (TVN_FIRST - 4)
#define TVN_ITEMEXPANDINGA (TVN_FIRST - 5)
#define TVN_ITEMEXPANDEDA (TVN_FIRST - 6)
#define TVN_BEGINDRAGA (TVN_FIRST - 7)
#define TVN_BEGINRDRAGA (TVN_FIRST - 8)
#define TVN_DELETEITEMA (TVN_FIRST - 9)
#define TVN_BEGINLABELEDITA (TVN_FIRST - 10)
#define TVN_ENDLABELEDITA (TVN_FIRST - 11)
#define TVN_KEYDOWN (TVN_FIRST - 12)
#define TVN_SELCHANGING TVN_SELCHANGINGA
#define TVN_SELCHANGED TVN_SELCHANGEDA
#define TVN_GETDISPINFO TVN_GETDISPINFOA
#define TVN_SETDISPINFO TVN_SETDISPINFOA
#define TVN_ITEMEXPANDING TVN_ITEMEXPANDINGA
#define TVN_ITEMEXPANDED TVN_ITEMEXPANDEDA
#define TVN_BEGINDRAG TVN_BEGINDRAGA
#define TVN_BEGINRDRAG TVN_BEGINRDRAGA
#define TVN_DELETEITEM TVN_DELETEITEMA
#define TVN_BEGINLABELEDIT TVN_BEGINLABELEDITA
#define TVN_ENDLABELEDIT TVN_ENDLABELEDITA

// mask holds the TVIF_ bits of the fields in use; a field whose bit is off is not to be read.
struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
typedef TVITEM* LPTVITEM;
typedef TVITEM TV_ITEM;

// The item record with its extended field: the insert record keeps room for it.
struct TVITEMEX : TVITEM {
  int iIntegral;
};

struct TVINSERTSTRUCT {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  // Both members start at the same address, and the larger itemex sets the record's size.
  union {
    TVITEMEX itemex;
    TVITEM item;
  };
};
typedef TVINSERTSTRUCT* LPTVINSERTSTRUCT;
typedef TVINSERTSTRUCT TV_INSERTSTRUCT;

// hdr comes first, so the NMHDR pointer a parent gets with WM_NOTIFY can be cast to this record
// once the code is known.
struct NMTREEVIEW {
  NMHDR hdr;
  // A TVE_ code in the expanding notifications, a TVC_ cause in the selection ones.
  UINT action;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;
typedef NMTREEVIEW NM_TREEVIEW;

struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};
typedef NMTVDISPINFO TV_DISPINFO;

struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
typedef NMTVKEYDOWN TV_KEYDOWN;
