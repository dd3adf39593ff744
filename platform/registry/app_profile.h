// The application profile as the application object offers it: sections of named values kept either in the
// registry, under HKEY_CURRENT_USER\Software\<maker>\<application> once SetRegistryKey has named the maker, or in
// an initialization file. The application object holds one and forwards its profile members to it.
#pragma once
#include "platform/base/types.h"
#include "platform/registry/registry.h"
#include "platform/text/cstring.h"

namespace platform {

class AppProfile {
public:
  // The application's title: the last part of the registry key and the default initialization file's name.
  void SetAppName(LPCTSTR name);
  LPCTSTR GetAppName() const { return m_appName; }
  // Switches to the registry under Software\<maker>\<application name>.
  void SetRegistryKey(LPCTSTR maker);
  // Switches to an initialization file (the default one, <config>/vxa/<application name>.ini, for null).
  void UseIniFile(LPCTSTR path = nullptr);

  bool UsesRegistry() const { return !m_registryKey.IsEmpty(); }
  // The maker key, empty when the profile is a file.
  LPCTSTR GetRegistryKey() const { return m_registryKey; }
  // The application name with the registry, the initialization file's path without it.
  LPCTSTR GetProfileName() const { return m_profileName; }

  // The application's key and a section's key, created when missing; the caller closes them. Null without the
  // registry or when the key cannot be made.
  HKEY GetAppRegistryKey() const;
  HKEY GetSectionKey(LPCTSTR section) const;

  // Reading never creates keys or files; a missing or unreadable value gives the default.
  UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const;
  CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr) const;
  // *data is allocated with new[] (the caller deletes it with delete[]); FALSE and null when missing.
  BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE* data, UINT* bytes) const;

  BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
  // A null value deletes the entry; a null entry deletes the section (a registry section with subkeys stays).
  BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
  BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes);

private:
  HKEY OpenSectionKey(LPCTSTR section) const;
  CString AppKeyPath() const;
  void UpdateProfileName();
  CString m_appName;
  CString m_registryKey;
  // Empty: the default file for the application name.
  CString m_iniFile;
  CString m_profileName;
};

}  // namespace platform
