// vxa_rc: compiles the template source form (dialogs, menus, accelerator tables and dialog init data) into a C++
// source that registers them as RT_DIALOG, RT_MENU, RT_ACCELERATOR and RT_DLGINIT resources. It runs at build
// time; an unknown keyword, class, style or key, a malformed number or an unterminated block fails the build with
// "file:line: message".
//
//   vxa_rc <source> <output.cpp> [extra class names ...]
//
// The source form, one statement a line ('#' starts a comment; texts are in double quotes with \" and \\):
//
//   dialog <id> "<caption>"
//     size <cx> <cy>                          (dialog units; "at <x> <y>" optional)
//     style <STYLE> | <STYLE> ...
//     exstyle <WS_EX_...> ...
//     font <points> "<face>"                  (sets DS_SETFONT)
//     class "<window class>"                  (optional)
//     control <Class> "<text or #id>" <id> <x> <y> <cx> <cy> [<STYLE> ...] [ex <WS_EX_...> ...]
//   end
//   menu <id>
//     popup "<text>" [flags]  ...  end
//     item "<text>" <command> [checked grayed disabled default menubreak menubarbreak help]
//     separator
//   end
//   accelerators <id>
//     <key> <command> [virtkey ctrl shift alt noinvert]   (key: VK_ name, "c" or a number)
//   end
//   dlginit <dialog id>
//     <control id> "<text>"                   (CB_ADDSTRING or LB_ADDSTRING by the control's class)
//   end
//
// Controls are WS_CHILD | WS_VISIBLE unless a style ~WS_VISIBLE removes it. Class-specific styles must match the
// control's class.
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Error {
  std::string message;
};

std::string g_file;
int g_line = 0;

[[noreturn]] void Fail(const std::string& message) { throw Error{g_file + ":" + std::to_string(g_line) + ": " + message}; }

// ---- tokens ----------------------------------------------------------------------------------------------------------

struct Token {
  std::string text;
  bool quoted = false;
};

std::vector<Token> Tokenize(const std::string& line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#' && (out.empty() || !out.back().quoted)) {
      break;
    } else if (c == '"') {
      Token t;
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          char e = line[i + 1];
          t.text += e == 't' ? '\t' : e == 'n' ? '\n' : e;
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          t.text += line[i++];
        }
      }
      if (!closed) Fail("unterminated text");
      out.push_back(t);
    } else if (c == '|') {
      ++i;  // style separators are optional
    } else {
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '|' && line[j] != '"' && line[j] != '\r')
        ++j;
      out.push_back(Token{line.substr(i, j - i), false});
      i = j;
    }
  }
  return out;
}

long Number(const Token& t, const char* what) {
  if (t.quoted || t.text.empty()) Fail(std::string("expected a number for ") + what);
  char* end = nullptr;
  long v = std::strtol(t.text.c_str(), &end, 0);
  if (*end) Fail(std::string("bad number '") + t.text + "' for " + what);
  return v;
}

const Token& At(const std::vector<Token>& t, size_t i, const char* what) {
  if (i >= t.size()) Fail(std::string("missing ") + what);
  return t[i];
}

// ---- names ----------------------------------------------------------------------------------------------------------

struct Style {
  uint32_t value;
  const char* cls;  // the class a class-specific style belongs to, null for window and dialog styles
};

const std::map<std::string, Style>& Styles() {
  static const std::map<std::string, Style> s = {
      {"WS_OVERLAPPED", {0x00000000, nullptr}}, {"WS_POPUP", {0x80000000, nullptr}},
      {"WS_CHILD", {0x40000000, nullptr}}, {"WS_MINIMIZE", {0x20000000, nullptr}},
      {"WS_VISIBLE", {0x10000000, nullptr}}, {"WS_DISABLED", {0x08000000, nullptr}},
      {"WS_CLIPSIBLINGS", {0x04000000, nullptr}}, {"WS_CLIPCHILDREN", {0x02000000, nullptr}},
      {"WS_MAXIMIZE", {0x01000000, nullptr}}, {"WS_CAPTION", {0x00C00000, nullptr}},
      {"WS_BORDER", {0x00800000, nullptr}}, {"WS_DLGFRAME", {0x00400000, nullptr}},
      {"WS_VSCROLL", {0x00200000, nullptr}}, {"WS_HSCROLL", {0x00100000, nullptr}},
      {"WS_SYSMENU", {0x00080000, nullptr}}, {"WS_THICKFRAME", {0x00040000, nullptr}},
      {"WS_GROUP", {0x00020000, nullptr}}, {"WS_TABSTOP", {0x00010000, nullptr}},
      {"WS_MINIMIZEBOX", {0x00020000, nullptr}}, {"WS_MAXIMIZEBOX", {0x00010000, nullptr}},
      {"DS_ABSALIGN", {0x01, nullptr}}, {"DS_SYSMODAL", {0x02, nullptr}}, {"DS_LOCALEDIT", {0x20, nullptr}},
      {"DS_SETFONT", {0x40, nullptr}}, {"DS_MODALFRAME", {0x80, nullptr}}, {"DS_NOIDLEMSG", {0x100, nullptr}},
      {"DS_SETFOREGROUND", {0x200, nullptr}}, {"DS_3DLOOK", {0x0004, nullptr}}, {"DS_FIXEDSYS", {0x0008, nullptr}},
      {"DS_NOFAILCREATE", {0x0010, nullptr}}, {"DS_CONTROL", {0x0400, nullptr}}, {"DS_CENTER", {0x0800, nullptr}},
      {"DS_CENTERMOUSE", {0x1000, nullptr}}, {"DS_CONTEXTHELP", {0x2000, nullptr}},
      {"DS_SHELLFONT", {0x48, nullptr}},
      {"BS_PUSHBUTTON", {0x0, "BUTTON"}}, {"BS_DEFPUSHBUTTON", {0x1, "BUTTON"}}, {"BS_CHECKBOX", {0x2, "BUTTON"}},
      {"BS_AUTOCHECKBOX", {0x3, "BUTTON"}}, {"BS_RADIOBUTTON", {0x4, "BUTTON"}}, {"BS_3STATE", {0x5, "BUTTON"}},
      {"BS_AUTO3STATE", {0x6, "BUTTON"}}, {"BS_GROUPBOX", {0x7, "BUTTON"}}, {"BS_AUTORADIOBUTTON", {0x9, "BUTTON"}},
      {"BS_OWNERDRAW", {0xB, "BUTTON"}}, {"BS_LEFTTEXT", {0x20, "BUTTON"}}, {"BS_ICON", {0x40, "BUTTON"}},
      {"BS_BITMAP", {0x80, "BUTTON"}}, {"BS_LEFT", {0x100, "BUTTON"}}, {"BS_RIGHT", {0x200, "BUTTON"}},
      {"BS_CENTER", {0x300, "BUTTON"}}, {"BS_TOP", {0x400, "BUTTON"}}, {"BS_BOTTOM", {0x800, "BUTTON"}},
      {"BS_VCENTER", {0xC00, "BUTTON"}}, {"BS_PUSHLIKE", {0x1000, "BUTTON"}}, {"BS_MULTILINE", {0x2000, "BUTTON"}},
      {"BS_NOTIFY", {0x4000, "BUTTON"}}, {"BS_FLAT", {0x8000, "BUTTON"}},
      {"ES_LEFT", {0x0, "EDIT"}}, {"ES_CENTER", {0x1, "EDIT"}}, {"ES_RIGHT", {0x2, "EDIT"}},
      {"ES_MULTILINE", {0x4, "EDIT"}}, {"ES_UPPERCASE", {0x8, "EDIT"}}, {"ES_LOWERCASE", {0x10, "EDIT"}},
      {"ES_PASSWORD", {0x20, "EDIT"}}, {"ES_AUTOVSCROLL", {0x40, "EDIT"}}, {"ES_AUTOHSCROLL", {0x80, "EDIT"}},
      {"ES_NOHIDESEL", {0x100, "EDIT"}}, {"ES_READONLY", {0x800, "EDIT"}}, {"ES_WANTRETURN", {0x1000, "EDIT"}},
      {"ES_NUMBER", {0x2000, "EDIT"}},
      {"SS_LEFT", {0x0, "STATIC"}}, {"SS_CENTER", {0x1, "STATIC"}}, {"SS_RIGHT", {0x2, "STATIC"}},
      {"SS_ICON", {0x3, "STATIC"}}, {"SS_BLACKRECT", {0x4, "STATIC"}}, {"SS_GRAYRECT", {0x5, "STATIC"}},
      {"SS_WHITERECT", {0x6, "STATIC"}}, {"SS_BLACKFRAME", {0x7, "STATIC"}}, {"SS_GRAYFRAME", {0x8, "STATIC"}},
      {"SS_WHITEFRAME", {0x9, "STATIC"}}, {"SS_SIMPLE", {0xB, "STATIC"}}, {"SS_LEFTNOWORDWRAP", {0xC, "STATIC"}},
      {"SS_BITMAP", {0xE, "STATIC"}}, {"SS_ETCHEDHORZ", {0x10, "STATIC"}}, {"SS_ETCHEDVERT", {0x11, "STATIC"}},
      {"SS_ETCHEDFRAME", {0x12, "STATIC"}}, {"SS_NOPREFIX", {0x80, "STATIC"}}, {"SS_NOTIFY", {0x100, "STATIC"}},
      {"SS_CENTERIMAGE", {0x200, "STATIC"}}, {"SS_SUNKEN", {0x1000, "STATIC"}},
      {"LBS_NOTIFY", {0x1, "LISTBOX"}}, {"LBS_SORT", {0x2, "LISTBOX"}}, {"LBS_NOREDRAW", {0x4, "LISTBOX"}},
      {"LBS_MULTIPLESEL", {0x8, "LISTBOX"}}, {"LBS_OWNERDRAWFIXED", {0x10, "LISTBOX"}},
      {"LBS_OWNERDRAWVARIABLE", {0x20, "LISTBOX"}}, {"LBS_HASSTRINGS", {0x40, "LISTBOX"}},
      {"LBS_USETABSTOPS", {0x80, "LISTBOX"}}, {"LBS_NOINTEGRALHEIGHT", {0x100, "LISTBOX"}},
      {"LBS_MULTICOLUMN", {0x200, "LISTBOX"}}, {"LBS_WANTKEYBOARDINPUT", {0x400, "LISTBOX"}},
      {"LBS_EXTENDEDSEL", {0x800, "LISTBOX"}}, {"LBS_DISABLENOSCROLL", {0x1000, "LISTBOX"}},
      {"LBS_NOSEL", {0x4000, "LISTBOX"}}, {"LBS_STANDARD", {0xA00003, "LISTBOX"}},
      {"CBS_SIMPLE", {0x1, "COMBOBOX"}}, {"CBS_DROPDOWN", {0x2, "COMBOBOX"}}, {"CBS_DROPDOWNLIST", {0x3, "COMBOBOX"}},
      {"CBS_OWNERDRAWFIXED", {0x10, "COMBOBOX"}}, {"CBS_OWNERDRAWVARIABLE", {0x20, "COMBOBOX"}},
      {"CBS_AUTOHSCROLL", {0x40, "COMBOBOX"}}, {"CBS_SORT", {0x100, "COMBOBOX"}},
      {"CBS_HASSTRINGS", {0x200, "COMBOBOX"}}, {"CBS_NOINTEGRALHEIGHT", {0x400, "COMBOBOX"}},
      {"CBS_DISABLENOSCROLL", {0x800, "COMBOBOX"}}, {"CBS_UPPERCASE", {0x2000, "COMBOBOX"}},
      {"CBS_LOWERCASE", {0x4000, "COMBOBOX"}},
      {"SBS_HORZ", {0x0, "SCROLLBAR"}}, {"SBS_VERT", {0x1, "SCROLLBAR"}}, {"SBS_SIZEGRIP", {0x10, "SCROLLBAR"}},
      {"DTS_UPDOWN", {0x1, "SYSDATETIMEPICK32"}}, {"DTS_SHOWNONE", {0x2, "SYSDATETIMEPICK32"}},
      {"DTS_SHORTDATEFORMAT", {0x0, "SYSDATETIMEPICK32"}}, {"DTS_LONGDATEFORMAT", {0x4, "SYSDATETIMEPICK32"}},
      {"DTS_SHORTDATECENTURYFORMAT", {0xC, "SYSDATETIMEPICK32"}}, {"DTS_TIMEFORMAT", {0x9, "SYSDATETIMEPICK32"}},
      {"DTS_APPCANPARSE", {0x10, "SYSDATETIMEPICK32"}}, {"DTS_RIGHTALIGN", {0x20, "SYSDATETIMEPICK32"}},
      {"MCS_DAYSTATE", {0x1, "SYSMONTHCAL32"}}, {"MCS_MULTISELECT", {0x2, "SYSMONTHCAL32"}},
      {"MCS_WEEKNUMBERS", {0x4, "SYSMONTHCAL32"}}, {"MCS_NOTODAYCIRCLE", {0x8, "SYSMONTHCAL32"}},
      {"MCS_NOTODAY", {0x10, "SYSMONTHCAL32"}},
      {"PBS_SMOOTH", {0x1, "MSCTLS_PROGRESS32"}}, {"PBS_VERTICAL", {0x4, "MSCTLS_PROGRESS32"}},
      {"TCS_BUTTONS", {0x100, "SYSTABCONTROL32"}}, {"TCS_MULTILINE", {0x200, "SYSTABCONTROL32"}},
  };
  return s;
}

const std::map<std::string, uint32_t>& ExStyles() {
  static const std::map<std::string, uint32_t> s = {
      {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_NOPARENTNOTIFY", 0x4}, {"WS_EX_TOPMOST", 0x8},
      {"WS_EX_ACCEPTFILES", 0x10}, {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_TOOLWINDOW", 0x80},
      {"WS_EX_WINDOWEDGE", 0x100}, {"WS_EX_CLIENTEDGE", 0x200}, {"WS_EX_CONTEXTHELP", 0x400},
      {"WS_EX_RIGHT", 0x1000}, {"WS_EX_CONTROLPARENT", 0x10000}, {"WS_EX_STATICEDGE", 0x20000},
      {"WS_EX_APPWINDOW", 0x40000},
  };
  return s;
}

// Window classes a template may name (upper-cased), besides the extra names given on the command line.
std::set<std::string> g_classes = {
    "BUTTON",          "EDIT",           "STATIC",           "LISTBOX",           "COMBOBOX",
    "SCROLLBAR",       "SYSDATETIMEPICK32", "SYSMONTHCAL32", "MSCTLS_PROGRESS32", "MSCTLS_UPDOWN32",
    "SYSTABCONTROL32", "SYSLISTVIEW32",  "SYSTREEVIEW32",    "MSCTLS_TRACKBAR32", "CGXGRIDWND",
};

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  return s;
}

const std::map<std::string, int>& VirtualKeys() {
  static const std::map<std::string, int> k = {
      {"VK_BACK", 0x08},   {"VK_TAB", 0x09},    {"VK_RETURN", 0x0D}, {"VK_ESCAPE", 0x1B}, {"VK_SPACE", 0x20},
      {"VK_PRIOR", 0x21},  {"VK_NEXT", 0x22},   {"VK_END", 0x23},    {"VK_HOME", 0x24},   {"VK_LEFT", 0x25},
      {"VK_UP", 0x26},     {"VK_RIGHT", 0x27},  {"VK_DOWN", 0x28},   {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E},
      {"VK_F1", 0x70},     {"VK_F2", 0x71},     {"VK_F3", 0x72},     {"VK_F4", 0x73},     {"VK_F5", 0x74},
      {"VK_F6", 0x75},     {"VK_F7", 0x76},     {"VK_F8", 0x77},     {"VK_F9", 0x78},     {"VK_F10", 0x79},
      {"VK_F11", 0x7A},    {"VK_F12", 0x7B},    {"VK_ADD", 0x6B},    {"VK_SUBTRACT", 0x6D}, {"VK_APPS", 0x5D},
  };
  return k;
}

// ---- output bytes -------------------------------------------------------------------------------------------------

struct Bytes {
  std::vector<uint8_t> b;
  void Word(uint32_t v) {
    b.push_back((uint8_t)(v & 0xFF));
    b.push_back((uint8_t)((v >> 8) & 0xFF));
  }
  void Dword(uint32_t v) {
    Word(v & 0xFFFF);
    Word(v >> 16);
  }
  void Text(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  }
  void Align4() {
    while (b.size() % 4) b.push_back(0);
  }
};

struct Resource {
  std::string type;  // RT_ name
  long id;
  Bytes data;
};

struct Control {
  std::string cls;
  std::string text;
  long id;
  long x, y, cx, cy;
  uint32_t style, exStyle;
};

struct Dialog {
  long id = 0;
  std::string caption, face, cls, menu;
  long x = 0, y = 0, cx = 0, cy = 0;
  long points = 0;
  uint32_t style = 0, exStyle = 0;
  bool hasSize = false;
  std::vector<Control> controls;
};

// Styles of a statement from token `from` on; ex styles after "ex". Class-specific styles must fit `cls`.
void ParseStyles(const std::vector<Token>& t, size_t from, const std::string& cls, uint32_t* style, uint32_t* ex,
                 uint32_t* removed) {
  bool inEx = false;
  for (size_t i = from; i < t.size(); ++i) {
    if (t[i].quoted) Fail("unexpected text '" + t[i].text + "' among styles");
    std::string name = t[i].text;
    if (name == "ex") {
      if (!ex) Fail("no extended styles here");
      inEx = true;
      continue;
    }
    bool remove = !name.empty() && name[0] == '~';
    if (remove) name = name.substr(1);
    if (inEx) {
      auto it = ExStyles().find(name);
      if (it == ExStyles().end()) Fail("unknown extended style '" + name + "'");
      (remove ? *removed : *ex) |= it->second;
      continue;
    }
    if (!name.empty() && (std::isdigit((unsigned char)name[0]))) {
      *style |= (uint32_t)Number(t[i], "a style");
      continue;
    }
    auto it = Styles().find(name);
    if (it == Styles().end()) Fail("unknown style '" + name + "'");
    if (it->second.cls && Upper(cls) != it->second.cls)
      Fail("style '" + name + "' does not belong to class '" + (cls.empty() ? "dialog" : cls) + "'");
    if (remove) {
      if (!removed) Fail("styles cannot be removed here");
      *removed |= it->second.value;
    } else {
      *style |= it->second.value;
    }
  }
}

class Compiler {
public:
  std::vector<Resource> resources;
  std::map<long, Dialog> dialogs;

  void Run(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
      ++g_line;
      std::vector<Token> t = Tokenize(line);
      if (t.empty()) continue;
      const std::string& kw = t[0].text;
      if (kw == "dialog") Dialog_(in, t);
      else if (kw == "menu") Menu(in, t);
      else if (kw == "accelerators") Accelerators(in, t);
      else if (kw == "dlginit") DlgInit(in, t);
      else Fail("unknown statement '" + kw + "'");
    }
  }

private:
  // The next non-empty line of a block; "end" answers an empty vector.
  std::vector<Token> Next(std::istream& in, const char* block) {
    std::string line;
    while (std::getline(in, line)) {
      ++g_line;
      std::vector<Token> t = Tokenize(line);
      if (t.empty()) continue;
      if (!t[0].quoted && t[0].text == "end") return {};
      return t;
    }
    Fail(std::string("missing 'end' of ") + block);
  }

  void Dialog_(std::istream& in, const std::vector<Token>& head) {
    Dialog d;
    d.id = Number(At(head, 1, "dialog id"), "the dialog id");
    if (head.size() > 2) d.caption = head[2].text;
    if (dialogs.count(d.id)) Fail("dialog " + std::to_string(d.id) + " defined twice");
    int startLine = g_line;
    for (std::vector<Token> t; !(t = Next(in, "dialog")).empty();) {
      const std::string& kw = t[0].text;
      if (kw == "size") {
        d.cx = Number(At(t, 1, "width"), "width");
        d.cy = Number(At(t, 2, "height"), "height");
        d.hasSize = true;
      } else if (kw == "at") {
        d.x = Number(At(t, 1, "x"), "x");
        d.y = Number(At(t, 2, "y"), "y");
      } else if (kw == "style") {
        ParseStyles(t, 1, "", &d.style, nullptr, nullptr);
      } else if (kw == "exstyle") {
        uint32_t none = 0;
        std::vector<Token> ex = t;
        ex[0] = Token{"ex", false};
        ParseStyles(ex, 0, "", &none, &d.exStyle, &none);
      } else if (kw == "font") {
        d.points = Number(At(t, 1, "point size"), "the point size");
        if (!At(t, 2, "face name").quoted) Fail("the face name must be quoted");
        d.face = t[2].text;
        d.style |= 0x40;  // DS_SETFONT
      } else if (kw == "class") {
        d.cls = At(t, 1, "class name").text;
      } else if (kw == "menu") {
        d.menu = At(t, 1, "menu").text;
      } else if (kw == "control") {
        Control c;
        c.cls = At(t, 1, "control class").text;
        if (!g_classes.count(Upper(c.cls))) Fail("unknown window class '" + c.cls + "'");
        if (!At(t, 2, "control text").quoted) Fail("the control text must be quoted");
        c.text = t[2].text;
        c.id = Number(At(t, 3, "control id"), "the control id");
        c.x = Number(At(t, 4, "x"), "x");
        c.y = Number(At(t, 5, "y"), "y");
        c.cx = Number(At(t, 6, "width"), "width");
        c.cy = Number(At(t, 7, "height"), "height");
        uint32_t removed = 0;
        c.style = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
        c.exStyle = 0;
        ParseStyles(t, 8, c.cls, &c.style, &c.exStyle, &removed);
        c.style &= ~removed;
        if (c.id < -1 || c.id > 0xFFFF) Fail("control id out of range");
        d.controls.push_back(c);
      } else {
        Fail("unknown dialog statement '" + kw + "'");
      }
    }
    if (!d.hasSize) {
      g_line = startLine;
      Fail("dialog " + std::to_string(d.id) + " has no size");
    }
    Resource r{"RT_DIALOG", d.id, {}};
    Bytes& b = r.data;
    b.Word(1);
    b.Word(0xFFFF);
    b.Dword(0);
    b.Dword(d.exStyle);
    b.Dword(d.style);
    b.Word((uint32_t)d.controls.size());
    for (long v : {d.x, d.y, d.cx, d.cy}) b.Word((uint32_t)(int16_t)v & 0xFFFF);
    b.Text(d.menu);
    b.Text(d.cls);
    b.Text(d.caption);
    if (d.style & 0x40) {
      b.Word((uint32_t)d.points);
      b.Word(400);
      b.b.push_back(0);
      b.b.push_back(1);
      b.Text(d.face);
    }
    for (const Control& c : d.controls) {
      b.Align4();
      b.Dword(0);
      b.Dword(c.exStyle);
      b.Dword(c.style);
      for (long v : {c.x, c.y, c.cx, c.cy}) b.Word((uint32_t)(int16_t)v & 0xFFFF);
      b.Dword((uint32_t)(c.id == -1 ? 0xFFFF : c.id));
      b.Text(c.cls);
      b.Text(c.text);
      b.Word(0);
    }
    dialogs[d.id] = d;
    resources.push_back(std::move(r));
  }

  void MenuLevel(std::istream& in, Bytes& b, int depth) {
    if (depth > 16) Fail("menus nest too deep");
    struct Entry {
      uint32_t flags;
      uint32_t id;
      std::string text;
      Bytes sub;
    };
    std::vector<Entry> entries;
    for (std::vector<Token> t; !(t = Next(in, "menu")).empty();) {
      const std::string& kw = t[0].text;
      Entry e{0, 0, {}, {}};
      size_t flagsFrom = 0;
      if (kw == "separator") {
        e.flags = 0x800;
      } else if (kw == "item") {
        if (!At(t, 1, "item text").quoted) Fail("the item text must be quoted");
        e.text = t[1].text;
        long id = Number(At(t, 2, "command"), "the command");
        if (id <= 0 || id > 0xFFFF) Fail("command out of range");
        e.id = (uint32_t)id;
        flagsFrom = 3;
      } else if (kw == "popup") {
        if (!At(t, 1, "popup text").quoted) Fail("the popup text must be quoted");
        e.text = t[1].text;
        e.flags = 0x10;
        flagsFrom = 2;
      } else {
        Fail("unknown menu statement '" + kw + "'");
      }
      for (size_t i = flagsFrom; flagsFrom && i < t.size(); ++i) {
        static const std::map<std::string, uint32_t> flags = {
            {"checked", 0x8},      {"grayed", 0x1},       {"disabled", 0x2}, {"default", 0x1000},
            {"menubreak", 0x40},   {"menubarbreak", 0x20}, {"help", 0x4000},
        };
        auto it = flags.find(t[i].text);
        if (t[i].quoted || it == flags.end()) Fail("unknown menu item flag '" + t[i].text + "'");
        e.flags |= it->second;
      }
      if (kw == "popup") MenuLevel(in, e.sub, depth + 1);
      entries.push_back(std::move(e));
    }
    if (entries.empty()) Fail("empty menu");
    for (size_t i = 0; i < entries.size(); ++i) {
      Entry& e = entries[i];
      b.Word(e.flags | (i + 1 == entries.size() ? 0x80 : 0));
      if (!(e.flags & 0x10)) b.Word(e.id);
      b.Text(e.text);
      b.b.insert(b.b.end(), e.sub.b.begin(), e.sub.b.end());
    }
  }

  void Menu(std::istream& in, const std::vector<Token>& head) {
    Resource r{"RT_MENU", Number(At(head, 1, "menu id"), "the menu id"), {}};
    r.data.Word(0);
    r.data.Word(0);
    MenuLevel(in, r.data, 0);
    resources.push_back(std::move(r));
  }

  void Accelerators(std::istream& in, const std::vector<Token>& head) {
    Resource r{"RT_ACCELERATOR", Number(At(head, 1, "table id"), "the table id"), {}};
    struct Entry {
      uint32_t flags, key, cmd;
    };
    std::vector<Entry> entries;
    for (std::vector<Token> t; !(t = Next(in, "accelerators")).empty();) {
      Entry e{0, 0, 0};
      const Token& key = t[0];
      uint32_t flags = 0;
      for (size_t i = 2; i < t.size(); ++i) {
        static const std::map<std::string, uint32_t> names = {
            {"virtkey", 0x01}, {"noinvert", 0x02}, {"shift", 0x04}, {"ctrl", 0x08}, {"alt", 0x10}};
        auto it = names.find(t[i].text);
        if (t[i].quoted || it == names.end()) Fail("unknown accelerator flag '" + t[i].text + "'");
        flags |= it->second;
      }
      if (key.quoted) {
        if (key.text.size() != 1) Fail("an accelerator character must be one character");
        e.key = (uint8_t)key.text[0];
        if ((flags & 0x01) && e.key >= 'a' && e.key <= 'z') e.key -= 'a' - 'A';
      } else if (key.text.rfind("VK_", 0) == 0) {
        auto it = VirtualKeys().find(key.text);
        if (it == VirtualKeys().end()) Fail("unknown virtual key '" + key.text + "'");
        if (!(flags & 0x01)) Fail("virtual key '" + key.text + "' needs virtkey");
        e.key = (uint32_t)it->second;
      } else {
        e.key = (uint32_t)Number(key, "the key");
      }
      if ((flags & (0x04 | 0x08)) && !(flags & 0x01)) Fail("shift and ctrl need virtkey");
      long cmd = Number(At(t, 1, "command"), "the command");
      if (cmd <= 0 || cmd > 0xFFFF) Fail("command out of range");
      e.cmd = (uint32_t)cmd;
      e.flags = flags;
      entries.push_back(e);
    }
    if (entries.empty()) Fail("empty accelerator table");
    for (size_t i = 0; i < entries.size(); ++i) {
      r.data.Word(entries[i].flags | (i + 1 == entries.size() ? 0x80 : 0));
      r.data.Word(entries[i].key);
      r.data.Word(entries[i].cmd);
      r.data.Word(0);
    }
    resources.push_back(std::move(r));
  }

  void DlgInit(std::istream& in, const std::vector<Token>& head) {
    long dialogId = Number(At(head, 1, "dialog id"), "the dialog id");
    auto d = dialogs.find(dialogId);
    if (d == dialogs.end()) Fail("dlginit for dialog " + std::to_string(dialogId) + ", which is not defined before it");
    Resource r{"RT_DLGINIT", dialogId, {}};
    for (std::vector<Token> t; !(t = Next(in, "dlginit")).empty();) {
      long id = Number(t[0], "the control id");
      if (!At(t, 1, "text").quoted) Fail("the text must be quoted");
      const Control* c = nullptr;
      for (const Control& k : d->second.controls)
        if (k.id == id) c = &k;
      if (!c) Fail("dialog " + std::to_string(dialogId) + " has no control " + std::to_string(id));
      uint32_t message = Upper(c->cls) == "COMBOBOX" ? 0x0143 : Upper(c->cls) == "LISTBOX" ? 0x0180 : 0;
      if (!message) Fail("control " + std::to_string(id) + " is neither a combo box nor a list box");
      r.data.Word((uint32_t)id);
      r.data.Word(message);
      r.data.Dword((uint32_t)t[1].text.size() + 1);
      r.data.Text(t[1].text);
    }
    r.data.Word(0);
    resources.push_back(std::move(r));
  }
};

std::string Emit(const std::vector<Resource>& resources, const std::string& source) {
  std::ostringstream o;
  o << "// Generated from " << source << " at build time; do not edit.\n"
    << "#include \"platform/resources/resource.h\"\n\nnamespace {\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    o << "const unsigned char kData" << i << "[] = {";
    for (size_t k = 0; k < resources[i].data.b.size(); ++k) {
      if (k % 16 == 0) o << "\n  ";
      o << (int)resources[i].data.b[k] << ",";
    }
    o << "};\nconst platform::ResourceRegistrar kRes" << i << "(" << resources[i].type << ", MAKEINTRESOURCE("
      << resources[i].id << "), kData" << i << ", sizeof kData" << i << ");\n";
  }
  o << "}  // namespace\n";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vxa_rc <source> <output.cpp> [extra class names ...]\n");
    return 2;
  }
  g_file = argv[1];
  for (int i = 3; i < argc; ++i) g_classes.insert(Upper(argv[i]));
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  try {
    Compiler c;
    c.Run(in);
    std::string out = Emit(c.resources, argv[1]);
    std::string tmp = std::string(argv[2]) + ".new";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(argv[2]).parent_path(), ec);
    std::ofstream o(tmp, std::ios::binary);
    o << out;
    o.close();
    if (!o || std::rename(tmp.c_str(), argv[2]) != 0) {
      std::fprintf(stderr, "%s: cannot write\n", argv[2]);
      return 1;
    }
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n", e.message.c_str());
    return 1;
  }
  return 0;
}
