#pragma once
// For tests that touch the registry key: a fresh folder whose "config" and "home" stand in
// for XDG_CONFIG_HOME and HOME until the object goes; then both come back and the folder
// is removed.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class TScopedConfigHome {
public:
  TScopedConfigHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvana_test_XXXXXX").string();
    FRoot = ::mkdtemp(tmpl.data());
    Swap("XDG_CONFIG_HOME", FOldXdg, FRoot / "config");
    Swap("HOME", FOldHome, FRoot / "home");
  }
  ~TScopedConfigHome() {
    Restore("XDG_CONFIG_HOME", FOldXdg);
    Restore("HOME", FOldHome);
    std::filesystem::remove_all(FRoot);
  }
  TScopedConfigHome(const TScopedConfigHome&) = delete;
  TScopedConfigHome& operator=(const TScopedConfigHome&) = delete;

  const std::filesystem::path& Root() const { return FRoot; }

private:
  static void Swap(const char* name, std::optional<std::string>& old, const std::filesystem::path& value) {
    if (const char* v = std::getenv(name)) old = v;
    ::setenv(name, value.c_str(), 1);
  }
  static void Restore(const char* name, const std::optional<std::string>& old) {
    if (old) ::setenv(name, old->c_str(), 1);
    else ::unsetenv(name);
  }

  std::filesystem::path FRoot;
  std::optional<std::string> FOldXdg, FOldHome;
};
