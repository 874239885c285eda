// The system side of the desktop shortcut: where the shortcut file goes, whether a file is
// there, and writing one. Windows writes a shell link, Linux a desktop entry. Every path and
// text here is 8-bit text in code page 936, as the launcher's decision handles it; a writer
// converts back to the system's form itself.
#pragma once

#include <memory>
#include <string>

namespace lv {

class DesktopShortcutWriter {
 public:
  virtual ~DesktopShortcutWriter() = default;

  // The folder that receives the shortcut file, without a trailing separator; empty when the
  // system cannot name it (then nothing is written).
  virtual std::string DesktopFolder() = 0;
  // The separator between a folder and a file name ("\\" on Windows, "/" elsewhere).
  virtual char Separator() const = 0;
  // The shortcut file's extension, with its dot (".lnk", ".desktop").
  virtual std::string Extension() const = 0;
  virtual bool Exists(const std::string& path) = 0;
  // Creates the shortcut file at path, pointing at target and carrying description as its
  // comment. Never replaces a file that is there. False when nothing was written; a failed
  // write leaves no file behind.
  virtual bool Write(const std::string& path, const std::string& target,
                     const std::string& description) = 0;
};

// What the launcher needs to know about the running program and the special folders, as the
// system gives them (UTF-16; an empty text when the system cannot tell).
struct ShortcutEnvironment {
  std::u16string programFile;       // the running program's full path
  std::u16string desktopDirectory;  // the user's desktop directory
  std::u16string programsFolder;    // the start menu's programs folder (Linux: applications)
  std::u16string startupFolder;     // the user's startup folder (Linux: autostart)
};

// Implemented per system (platform/posix, platform/win).
ShortcutEnvironment SystemShortcutEnvironment();
std::unique_ptr<DesktopShortcutWriter> MakeSystemShortcutWriter();

}  // namespace lv
