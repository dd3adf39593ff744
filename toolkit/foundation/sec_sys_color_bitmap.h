// Bitmap resources whose standard button colours follow the current system colours.
#pragma once
#include "platform/gdi/gdi_object.h"

// Loads the bitmap resource into bitmap (a screen-compatible bitmap). Below 16 bits per pixel the colour table's
// black, dark grey, light grey and white become the button text, shadow, face and highlight colours; deeper images
// keep their pixels. FALSE when the resource is missing or malformed or the bitmap cannot be made.
BOOL LoadSysColorBitmap(CBitmap& bitmap, LPCTSTR lpszResourceName);
