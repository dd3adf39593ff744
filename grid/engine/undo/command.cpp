#include "grid/engine/undo/command.h"

#include <map>

IMPLEMENT_DYNAMIC(CGXCommand, CObject)

CGXCommand::~CGXCommand() { delete m_pDataUndoInfo; }

CString GxCommandDescription(UINT nID) {
  // Kept for the process, as the other texts of the library; the grid library runs on the UI thread only.
  static std::map<UINT, CString> texts;
  auto it = texts.find(nID);
  if (it == texts.end()) {
    CString text;
    if (!text.LoadString(nID) || text.IsEmpty()) text = " ";
    it = texts.emplace(nID, text).first;
  }
  return it->second;
}
