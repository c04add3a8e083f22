#pragma once
// The built plug-in's shared object, loaded as a host loads it, in a host
// of the test's own: its lock file and settings in a folder of the test's,
// and no display server (an instance works without one).
#include <gtest/gtest.h>

#include "tests/plugin/PlugInTestHost.h"
#include "tests/support/TempDir.h"

namespace vesk::test {

class BuiltPlugIn : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(library.Loaded()) << library.Error(); }
  // A new instance in the host, through the entry hosts look for first;
  // null when it refused.
  AEffect* Make() { return host.Instantiate(library.Entry("VSTPluginMain")); }

  TempDir folder;
  ScopedEnv lockDir{"VESK_LOCK_DIR", folder.path()};
  ScopedEnv config{"XDG_CONFIG_HOME", folder.path()};
  ScopedEnv noDisplay{"DISPLAY", ""};
  PlugInLibrary library{VESK_PLUGIN_SO_PATH};
  TestHost host;
};

}  // namespace vesk::test
