// The monitor started headless through InitInstance, as the program starts, with a registry file of the test's
// own; test windows that stand for the tree and host views; and the dialog steps that tests script.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "acdclient/ui/acd_app.h"
#include "acdclient/ui/acd_doc_menu_handler.h"
#include "acdclient/ui/main_frame.h"
#include "acdclient/ui/views/acd_tab_wnd.h"
#include "acdclient/ui/views/acd_tree_view.h"
#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"

namespace vxatest {

// A fresh registry file for this process (removed first); answers its path.
std::string FreshRegistry();
// Starts the application with the show command on a screen of that size; the registry file must be set before
// (FreshRegistry).
bool StartApp(int nCmdShow = SW_SHOWNORMAL, SIZE screen = SIZE{1280, 800});
void StopApp();
// Pumps the application's own loop (pre-translation, accelerators) until nothing is queued, then its idle work.
void PumpApp();
// PumpApp until the condition holds or ms have passed; answers the condition.
bool PumpAppUntil(const std::function<bool()>& condition, DWORD ms);
CMainFrame* Frame();
CAcdDocMenuHandler* Doc();

// A window that stands for a tree or host view: it records each WM_ACD_REFRESH (code and data) and sets its
// hand-shake event, as the views do.
class RecordingView : public CWnd {
public:
  RecordingView();
  ~RecordingView() override;
  BOOL CreateIn(CWnd* parent, UINT id);
  HANDLE GetEvent() const { return m_event; }
  struct Refresh {
    WPARAM code;
    LPARAM data;
  };
  std::vector<Refresh> refreshes;
  // A name for the order of messages between several views.
  std::string name;
  static std::vector<std::string>* order;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  HANDLE m_event = nullptr;
};

// Registers two tree stand-ins and three host stand-ins with the document, so that a connect is accepted.
struct StandInViews {
  RecordingView trees[2];
  RecordingView hosts[3];
  void Register(CAcdDocMenuHandler* doc, CWnd* parent);
};

// The window of a modal dialog's step and a control in it.
HWND DialogItem(const platform::headless::ModalEvent& event, int id);
std::string ItemText(HWND control);
void SetItemText(HWND control, const char* text);
// Clicks a button of a dialog as a user does.
void ClickItem(HWND control);

// A saved connection written as the connection dialog writes it.
void SaveConnection(const char* name, const std::string& host, const std::string& user, const std::string& password);
// A settings file of `count` saved connections (site0 ...), written at once as a site that keeps one for each of
// its servers has it; false when it could not be written.
bool WriteSavedConnections(const std::string& file, int count);
// The main window's caption and the status bar's connection pane.
std::string FrameCaption();
std::string ConnectionPane();

// Clicks a tree item's label as a user does; false when the label is not on the screen.
bool ClickTreeItem(CAcdTreeView* tree, HTREEITEM item);
// Clicks the tab of a page of the main window's tab window.
void ClickTab(CAcdTabWnd* tabs, int page);

// Where the tests' PNG snapshots go.
std::string SnapshotPath(const char* name);
// The modal record of a kind, oldest first.
std::vector<platform::headless::ModalEvent> ModalsOfKind(const std::string& kind);

}  // namespace vxatest
