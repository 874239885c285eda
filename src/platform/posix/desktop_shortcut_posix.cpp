// The Linux desktop shortcut: a desktop entry "<name>.desktop" in the XDG desktop directory,
// executable so that desktops offer to launch it. Written only when no file of that name is
// there; a write that fails part way removes what it made.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lanternvale/build_config.h"
#include "platform/code_page.h"
#include "platform/desktop_entry.h"
#include "platform/desktop_shortcut_writer.h"

namespace lv {
namespace {

// The shell's 8-bit texts back to the file system's UTF-8.
std::string ToSystemPath(const std::string& ansi) {
  return codepage::ToUtf8(codepage::FromGbk(ansi));
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeDirectory() { return EnvironmentValue("HOME"); }

// $XDG_CONFIG_HOME, or ~/.config when unset or not absolute.
std::string ConfigHome() {
  std::string config = EnvironmentValue("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = HomeDirectory() + "/.config";
  return config;
}

std::string DataHome() {
  std::string data = EnvironmentValue("XDG_DATA_HOME");
  if (data.empty() || data.front() != '/') data = HomeDirectory() + "/.local/share";
  return data;
}

// Where desktops look up icons: the user's data folder first, then XDG_DATA_DIRS or its default.
std::string SearchedDataDirs() {
  std::string system = EnvironmentValue("XDG_DATA_DIRS");
  if (system.empty()) system = "/usr/local/share/:/usr/share/";
  return DataHome() + ":" + system;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// XDG_DESKTOP_DIR from user-dirs.dirs: a line XDG_DESKTOP_DIR="$HOME/..." or "/...".
std::string DesktopFromUserDirs() {
  std::ifstream file(ConfigHome() + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DESKTOP_DIR=";
  std::string found;
  while (std::getline(file, line)) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    std::string path;
    if (value.rfind("$HOME", 0) == 0) {
      path = HomeDirectory() + value.substr(5);
    } else if (!value.empty() && value.front() == '/') {
      path = value;
    } else {
      continue;
    }
    // The file's own escapes: a backslash keeps the next character.
    std::string unescaped;
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (path[i] == '\\' && i + 1 < path.size()) ++i;
      unescaped += path[i];
    }
    found = unescaped;  // the last assignment wins, as in a shell
  }
  return found;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string DesktopDirectory() {
  std::string desktop = DesktopFromUserDirs();
  if (desktop.empty() && !HomeDirectory().empty()) desktop = HomeDirectory() + "/Desktop";
  desktop = WithoutTrailingSlash(desktop);
  // The folder is never created: a desktop that is not there gets no shortcut.
  return IsDirectory(desktop) ? desktop : std::string();
}

std::string ProgramFile() {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

class DesktopEntryWriter final : public DesktopShortcutWriter {
 public:
  std::string DesktopFolder() override {
    return codepage::ToGbk(codepage::FromUtf8(DesktopDirectory()));
  }
  char Separator() const override { return '/'; }
  std::string Extension() const override { return ".desktop"; }

  bool Exists(const std::string& path) override {
    struct stat info {};
    return ::lstat(ToSystemPath(path).c_str(), &info) == 0;
  }

  bool Write(const std::string& path, const std::string& target,
             const std::string& description) override {
    const std::string final_path = ToSystemPath(path);
    const auto slash = final_path.rfind('/');
    if (slash == std::string::npos) return false;
    const std::string program = ToSystemPath(target);
    const std::string icon =
        ShortcutIcon(program, config::kAppId, SearchedDataDirs(), IsRegularFile);
    const std::string text =
        DesktopEntryText("Lanternvale", program, ToSystemPath(description), icon);

    // O_EXCL: an existing file of that name is never replaced, not even one made meanwhile.
    const int fd = ::open(final_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    std::size_t written = 0;
    while (ok && written < text.size()) {
      const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        ok = false;
      else
        written += static_cast<std::size_t>(n);
    }
    // rwxr-xr-x whatever the umask: desktops launch only entries marked executable.
    ok = ok && ::fchmod(fd, 0755) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(final_path.c_str());  // a failed write leaves no file behind
    return ok;
  }
};

}  // namespace

ShortcutEnvironment SystemShortcutEnvironment() {
  ShortcutEnvironment environment;
  environment.programFile = codepage::FromUtf8(ProgramFile());
  environment.desktopDirectory = codepage::FromUtf8(DesktopDirectory());
  // Named only as descriptions, never written to.
  if (!HomeDirectory().empty() || !EnvironmentValue("XDG_DATA_HOME").empty())
    environment.programsFolder = codepage::FromUtf8(DataHome() + "/applications");
  if (!HomeDirectory().empty() || !EnvironmentValue("XDG_CONFIG_HOME").empty())
    environment.startupFolder = codepage::FromUtf8(ConfigHome() + "/autostart");
  return environment;
}

std::unique_ptr<DesktopShortcutWriter> MakeSystemShortcutWriter() {
  return std::make_unique<DesktopEntryWriter>();
}

}  // namespace lv
