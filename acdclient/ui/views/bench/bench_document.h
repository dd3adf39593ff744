// The document a benchmark's pages show, on the headless backend, its settings in a file of the run's own.
#pragma once
#include <cstdio>
#include <string>
#include <unistd.h>

#include "acdclient/engine/document/doc.h"
#include "grid/factory/control_factory.h"
#include "platform/backend/headless.h"
#include "platform/registry/app_profile.h"

namespace viewbench {

template <class Body>
void WithDocument(const char* name, Body body) {
  platform::UseHeadlessBackend(1280, 900);
  GxInit(0, 0);
  const std::string ini = "/tmp/vxa_" + std::string(name) + "_" + std::to_string(getpid()) + ".ini";
  platform::AppProfile profile;
  profile.SetAppName("VXA");
  profile.UseIniFile(ini.c_str());
  CAcdDoc::SetSettingsProfile(&profile);
  {
    CAcdDoc doc;
    doc.m_bAutoDelete = FALSE;
    body(&doc);
  }
  CAcdDoc::SetSettingsProfile(nullptr);
  std::remove(ini.c_str());
}

}  // namespace viewbench
