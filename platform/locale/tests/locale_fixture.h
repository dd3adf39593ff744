// Every locale test starts and ends with the built-in en-US user locale.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/locale/locale_info.h"

class LocaleTest : public ::testing::Test {
protected:
  void SetUp() override {
    unsetenv("VXA_USE_POSIX_LOCALE");
    platform::ResetUserLocale();
  }
  void TearDown() override {
    unsetenv("VXA_USE_POSIX_LOCALE");
    platform::ResetUserLocale();
  }
  // A whole German-style user locale as a test would install it field by field.
  static void InstallGermanOverrides() {
    platform::SetLocaleOverride(LOCALE_SSHORTDATE, "dd.MM.yyyy");
    platform::SetLocaleOverride(LOCALE_STIMEFORMAT, "HH:mm:ss");
    platform::SetLocaleOverride(LOCALE_SDECIMAL, ",");
    platform::SetLocaleOverride(LOCALE_STHOUSAND, ".");
  }
};
