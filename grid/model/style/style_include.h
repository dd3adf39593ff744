// GX_STYLE_INCLUDE: the include mask of a style, one bit per attribute that the style sets.
#pragma once
#include "platform/base/types.h"

struct GX_STYLE_INCLUDE {
  enum : DWORD {
    HorizontalAlignment = 0x1,
    VerticalAlignment = 0x2,
    ReadOnly = 0x4,
    ControlId = 0x8,
    Interior = 0x10,
    TextColor = 0x20,
    WrapText = 0x40,
    AllowEnter = 0x80,
    Borders = 0x100,
    Font = 0x200,
    Value = 0x400,
    ChoicesList = 0x800,
    VerticalScrollbar = 0x1000,
    MaxLength = 0x2000,
    BaseStyle = 0x4000,
    Enabled = 0x8000,
    TriState = 0x10000,
    Draw3dFrame = 0x20000,
    UserAttributes = 0x40000,
    AutoSize = 0x80000,
    ItemData = 0x100000,
    FloodCell = 0x200000,
    FloatCell = 0x400000,
    MergeCell = 0x800000,
    Format = 0x1000000,
    Places = 0x2000000,
    AllAttributes = 0x3FFFFFF,
  };

  BOOL Get(DWORD nBit) const { return (m_dw & nBit) != 0; }
  void Set(DWORD nBit, BOOL b) { m_dw = b ? (m_dw | nBit) : (m_dw & ~nBit); }
  BOOL IsEmpty() const { return (m_dw & AllAttributes) == 0; }

  // The 26 attribute bits as a number, with FloodCell and FloatCell exchanged: in the number 0x200000 stands for
  // FloatCell and 0x400000 for FloodCell (the archive and compare form).
  DWORD ToDWord() const { return Swap(m_dw & AllAttributes); }
  // Sets the 26 attribute bits from the number form and keeps bits 26-31; the number 0 clears the whole word.
  void FromDWord(DWORD dw) { m_dw = dw == 0 ? 0 : (m_dw & ~(DWORD)AllAttributes) | Swap(dw & AllAttributes); }

  static DWORD Swap(DWORD dw) {
    DWORD flood = dw & FloodCell, flt = dw & FloatCell;
    return (dw & ~(DWORD)(FloodCell | FloatCell)) | (flood << 1) | (flt >> 1);
  }

  DWORD m_dw = 0;
};
