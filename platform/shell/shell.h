// The shell: ShellExecute "open" hands a file or address to the desktop's opener (xdg-open), started directly
// (no shell), the file as one argument and the folder as its working directory, and answers whether it opened it:
// the opener's exit status is read (an opener that still runs after a few seconds is showing the file itself).
// WinHelp has no help viewer here.
#pragma once
#include <string>
#include <vector>

#include "platform/base/types.h"

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_NOASSOC 31

// WinHelp commands.
#define HELP_CONTEXT 0x0001L
#define HELP_QUIT 0x0002L
#define HELP_INDEX 0x0003L
#define HELP_CONTENTS 0x0003L
#define HELP_HELPONHELP 0x0004L
#define HELP_FINDER 0x000BL

// > 32 when the opener opened the file (it ended with status 0, or still runs after the wait); SE_ERR_FNF for a
// missing file, SE_ERR_PNF for a missing folder, SE_ERR_NOASSOC for a verb other than "open" or when there is no
// opener. An opener that fails answers by its exit status: 2 (no such file) SE_ERR_FNF, 3 (no program to open it
// with) SE_ERR_NOASSOC, any other SE_ERR_ASSOCINCOMPLETE; what it said is then platform::shell::OpenerWords().
HINSTANCE ShellExecute(HWND hwnd, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters, LPCTSTR lpDirectory,
                       INT nShowCmd);
#define ShellExecuteA ShellExecute
BOOL WinHelp(HWND hWndMain, LPCTSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);

namespace platform::shell {

// One ShellExecute call as the shell saw it.
struct ShellCall {
  std::string verb, file, parameters, directory;
  int show = 0;
  INT_PTR result = 0;
  std::string program;            // the opener that was (or would have been) started
  std::vector<std::string> argv;  // its arguments, argv[0] first
  std::string workingDirectory;
  int exitStatus = -1;            // how the opener ended (128 + the signal that ended it); -1 while it still ran
  std::string words;              // what it wrote on its standard error (at most 4 KB) until it ended
};

// How long ShellExecute waits for the opener's answer: the desktop's openers hand the file on and end at once, and
// one that fails (no program for the file) says so within this time even on a busy machine.
constexpr int kOpenerWaitMs = 5000;

// Tests: record calls instead of starting anything (true), and read the record.
void SetRecordOnly(bool recordOnly);
std::vector<ShellCall> RecordedCalls();
void ClearRecordedCalls();
// The opener to start; empty: xdg-open found on PATH.
void SetOpener(const std::string& path);
// How long ShellExecute waits for the opener to end (kOpenerWaitMs unless a test sets another).
void SetOpenerWait(int ms);
// What the opener said on its standard error when the calling thread's last ShellExecute failed; empty otherwise.
std::string OpenerWords();

}  // namespace platform::shell
