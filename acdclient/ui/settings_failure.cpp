/*
 * Puts a failed settings write into words for the user. The full message embeds the short cause,
 * which therefore carries no full stop of its own.
 */
#include "acdclient/ui/settings_failure.h"

CString AcdSettingsFailureCause(const platform::RegistryStore::WriteFailure& failure) {
  // A named folder outranks an unreadable file here; the message below tests them the other way
  // round.
  if (!failure.folder.empty())
    return CString("the folder ") + failure.folder.c_str() + " cannot be written (" + failure.reason.c_str() + ")";
  if (failure.unreadable)
    return CString("the file cannot be read (") + failure.reason.c_str() + "), so it is not written over";
  return failure.reason.c_str();
}

CString AcdSettingsFailureMessage(const platform::RegistryStore::WriteFailure& failure) {
  if (failure.unreadable)
    return CString("The settings file ") + failure.file.c_str() + " cannot be read (" + failure.reason.c_str() +
           "). The program runs without the settings and saved connections it holds, and does not write over it.";
  // Folder D refusing with reason R gives "Settings could not be saved to F: the folder D cannot
  // be written (R)."
  CString text = CString("Settings could not be saved to ") + failure.file.c_str() + ": " +
                 AcdSettingsFailureCause(failure) + ".";
  if (!failure.folder.empty())
    text += " Changes to the settings and saved connections are lost until the folder can be written.";
  return text;
}
