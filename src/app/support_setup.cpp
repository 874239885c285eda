#include "app/support_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkProxyFactory>
#include <QStandardPaths>
#include <cstdlib>

#include "core/debug_log.h"

namespace lv::app {

namespace {

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

void StartSupportLog() {
#ifndef _WIN32
  if (auto folder = debuglog::LogFolder(Environment("XDG_STATE_HOME"), Environment("HOME")))
    debuglog::StartDebugLog(*folder);
#endif
}

ProgramOptions::ProgramOptions(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv, argv + argc);
  read_ = options::ReadProgramArguments(arguments);
  for (std::string& argument : read_.toolkit) values_.push_back(argument.data());
  values_.push_back(nullptr);
  PrepareEngineFlags(read_.safe_graphics);
  if (!read_.safe_graphics) return;
  // The toolkit's own drawing of the page's surface leaves the graphics processor too.
  QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
  qputenv(options::kSoftwareOpenGlVariable.data(), "1");
}

void PrepareEngineFlags(bool safe_graphics) {
  const std::string flags =
      options::EngineFlags(Environment("QTWEBENGINE_CHROMIUM_FLAGS"), safe_graphics);
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray::fromStdString(flags));
}

void PrepareWebEngine(const ProgramOptions& options) {
  // The engine follows the application's proxy, which is none unless the toolkit is told to
  // use the system's (Debian's Qt says so by default; a Qt built otherwise does not). The
  // system's are then read by the engine itself: on Linux the proxy variables.
  QNetworkProxyFactory::setUseSystemConfiguration(true);
  // A cache of shaders built for a driver that drew wrong could bring the fault back.
  if (options.SafeGraphics()) QDir(QString::fromStdString(ShaderCacheFolder())).removeRecursively();
}

std::string ShaderCacheFolder() {
  // The engine's rule for a named profile's storage (the browser adapter names it so).
  return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
          QStringLiteral("/QtWebEngine/lanternvale/GPUCache"))
      .toStdString();
}

}  // namespace lv::app
