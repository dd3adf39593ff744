#include "platform/registry/ini_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/whole_file_writer.h"
#include "platform/registry/registry_store.h"

namespace {

std::mutex& IniMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

bool SameName(std::string_view a, std::string_view b) {
  return platform::FoldRegistryName(a) == platform::FoldRegistryName(b);
}

struct IniLines {
  std::vector<std::string> lines;

  static bool IsSection(const std::string& line, std::string* name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    if (name) *name = Trim(std::string_view(t).substr(1, close - 1));
    return true;
  }
  static bool IsKey(const std::string& line, std::string* key, std::string* value) {
    std::string t = Trim(line);
    // Only a semicolon starts a comment: keys such as "#52768" (styles by resource id) are ordinary keys.
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    if (key) *key = Trim(std::string_view(t).substr(0, eq));
    if (value) *value = Trim(std::string_view(t).substr(eq + 1));
    return true;
  }
  // [begin, end) of the lines after the section's header; begin = npos when absent.
  void Section(std::string_view name, size_t& header, size_t& end) const {
    header = std::string::npos;
    end = lines.size();
    std::string n;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!IsSection(lines[i], &n)) continue;
      if (header != std::string::npos) {
        end = i;
        return;
      }
      if (SameName(n, name)) header = i;
    }
  }
  size_t FindKey(size_t header, size_t end, std::string_view key, std::string* value) const {
    std::string k;
    for (size_t i = header + 1; i < end; ++i)
      if (IsKey(lines[i], &k, value) && SameName(k, key)) return i;
    return std::string::npos;
  }
};

// A missing file reads as empty; false when it exists but cannot be read.
bool Load(const char* file, IniLines& ini) {
  int fd = open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  std::string text;
  char buf[8192];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return false;
    }
    text.append(buf, (size_t)n);
  }
  close(fd);
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ini.lines.push_back(line);
  }
  return true;
}

// Names and values that would break the line structure of the file, or a key that would read back as a comment
// or a section, are refused. Names come trimmed.
bool Writable(const std::string* section, const std::string* key, LPCTSTR value) {
  auto bad = [](const std::string* s, const char* chars) { return s && s->find_first_of(chars) != std::string::npos; };
  return !bad(section, "\r\n]") && !bad(key, "\r\n=") && !(key && !key->empty() && (key->front() == '[' || key->front() == ';')) &&
         !(value && std::strpbrk(value, "\r\n"));
}

bool Store(const char* file, const IniLines& ini) {
  std::string text;
  for (const std::string& line : ini.lines) text += line + "\n";
  // A new file is private; one replaced keeps its permission bits.
  return platform::WholeFileWriter::WriteWhole(file, text, {0600, true, true}, nullptr);
}

std::string Unquote(std::string v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

DWORD CopyText(const std::string& text, LPTSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (text.size() + 1 > size) {
    std::memcpy(buffer, text.data(), size - 1);
    buffer[size - 1] = '\0';
    return size - 1;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return (DWORD)text.size();
}

// Names each end with a zero and the list with one more; a list cut short keeps what fits of it and ends with
// two zeros at the buffer's end (answering size - 2).
DWORD CopyList(const std::vector<std::string>& names, LPTSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  if (list.size() < size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return (DWORD)list.size();
  }
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

}  // namespace

DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultText, LPTSTR buffer, DWORD size,
                              LPCTSTR fileName) {
  IniLines ini;
  {
    std::lock_guard lock(IniMutex());
    if (fileName) Load(fileName, ini);
  }
  std::vector<std::string> names;
  std::string name, value;
  if (!section) {
    for (const std::string& line : ini.lines)
      if (IniLines::IsSection(line, &name)) names.push_back(name);
    return CopyList(names, buffer, size);
  }
  size_t header, end;
  ini.Section(Trim(section), header, end);
  if (!key) {
    if (header != std::string::npos)
      for (size_t i = header + 1; i < end; ++i)
        if (IniLines::IsKey(ini.lines[i], &name, nullptr)) names.push_back(name);
    return CopyList(names, buffer, size);
  }
  if (header != std::string::npos && ini.FindKey(header, end, Trim(key), &value) != std::string::npos)
    return CopyText(Unquote(value), buffer, size);
  std::string fallback = defaultText ? defaultText : "";
  while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
  return CopyText(fallback, buffer, size);
}

UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, INT defaultValue, LPCTSTR fileName) {
  if (!section || !key) return (UINT)defaultValue;
  char buf[64];
  char missing[] = "\x01";
  GetPrivateProfileString(section, key, missing, buf, sizeof buf, fileName);
  if (std::strcmp(buf, missing) == 0) return (UINT)defaultValue;
  return (UINT)std::strtol(buf, nullptr, 10);
}

BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR fileName) {
  if (!section && !key && !value) return TRUE;  // a flush: every change is written at once
  if (!section || !fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Names are read trimmed, so they are written trimmed: a name with blanks around it is found again.
  const std::string sectionName = Trim(section), keyName = key ? Trim(key) : std::string();
  if (!Writable(&sectionName, key ? &keyName : nullptr, value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(IniMutex());
  IniLines ini;
  if (!Load(fileName, ini)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  size_t header, end;
  ini.Section(sectionName, header, end);
  if (!key) {
    if (header == std::string::npos) return TRUE;
    ini.lines.erase(ini.lines.begin() + (long)header, ini.lines.begin() + (long)end);
  } else {
    size_t at = header == std::string::npos ? std::string::npos : ini.FindKey(header, end, keyName, nullptr);
    if (!value) {
      if (at == std::string::npos) return TRUE;
      ini.lines.erase(ini.lines.begin() + (long)at);
    } else if (at != std::string::npos) {
      ini.lines[at] = keyName + "=" + value;
    } else {
      if (header == std::string::npos) {
        if (!ini.lines.empty() && !Trim(ini.lines.back()).empty()) ini.lines.push_back("");
        ini.lines.push_back("[" + sectionName + "]");
        header = ini.lines.size() - 1;
        end = ini.lines.size();
      }
      // After the section's last key, before any blank lines that end it.
      size_t insert = header + 1;
      for (size_t i = header + 1; i < end; ++i)
        if (!Trim(ini.lines[i]).empty()) insert = i + 1;
      ini.lines.insert(ini.lines.begin() + (long)insert, keyName + "=" + value);
    }
  }
  if (!Store(fileName, ini)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}
