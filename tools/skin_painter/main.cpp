// Paints every skin picture and writes it under the given images folder, for example
//   build/ci/tools/skin_painter/skin_painter src/skins/images packaging/icons
// which also rewrites src/skins/skins.qrc beside it. Each picture is painted twice: at its own
// size and, as "<name>@2x.png", at twice its size for screens with more device pixels than
// logical ones. The optional second folder receives the program icon at the sizes of the
// desktop's icon theme, as <N>x<N>/lanternvale.png. The output is the same bytes on every run;
// check_reproducible.sh compares a fresh run with the committed files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "art.h"
#include "png_writer.h"

namespace skin_painter {
namespace {

struct Picture {
  QString name;
  int width, height;
  PngKind kind;
  bool interlaced;
  std::function<QImage()> paint;
};

std::vector<Picture> Catalogue() {
  std::vector<Picture> all;
  auto add = [&all](QString name, int w, int h, PngKind kind, bool interlaced,
                    std::function<QImage()> paint) {
    all.push_back({std::move(name), w, h, kind, interlaced, std::move(paint)});
  };
  const auto rgb = PngKind::kRgb, rgba = PngKind::kRgba, palette = PngKind::kPalette;

  add("launcher/background", 1127, 621, rgba, true, LauncherBackground);
  add("launcher/notice", 339, 37, rgba, true, LauncherNotice);
  const QString links[] = {QStringLiteral("官方网站"), QStringLiteral("充值中心"),
                           QStringLiteral("客服中心"), QStringLiteral("游戏中心")};
  for (int i = 0; i < 4; ++i) {
    const QString label = links[i];
    add(QStringLiteral("launcher/link%1_normal").arg(i + 1), 128, 35, rgb, true,
        [label] { return LauncherLink(label); });
    // Pressed is the same bar about 6 % darker.
    add(QStringLiteral("launcher/link%1_down").arg(i + 1), 128, 35, rgb, true,
        [label] { return Scaled(LauncherLink(label), 0.94); });
  }
  add("launcher/close", 31, 33, rgba, true, LauncherClose);
  add("launcher/minimize", 31, 33, rgba, true, LauncherMinimize);
  add("launcher/clear_cache", 88, 21, rgba, true, LauncherClearCache);

  add("game/title_texture", 1500, 45, rgb, true, GameTitleTexture);
  add("game/title_figure", 110, 45, rgba, true, GameTitleFigure);
  add("game/title_logo", 101, 41, rgba, true, GameTitleLogo);
  add("game/buttons_texture", 420, 45, rgb, true, GameButtonsTexture);
  const char* states[] = {"normal", "over", "down"};
  for (int s = 0; s < 3; ++s) {
    const QString suffix = QString::fromLatin1(states[s]);
    add("game/close_" + suffix, 57, 24, rgba, true, [s] { return GameClose(s); });
    add("game/maximize_" + suffix, 29, 24, rgb, true, [s] { return GameMaximize(s); });
    add("game/minimize_" + suffix, 29, 24, rgba, true, [s] { return GameMinimize(s); });
    add("game/hide_" + suffix, 81, 24, rgba, true,
        [s] { return GameToolButton(ToolGlyph::kHide, QStringLiteral("隐藏"), s); });
    add("game/refresh_" + suffix, 81, 24, rgba, true,
        [s] { return GameToolButton(ToolGlyph::kRefresh, QStringLiteral("刷新(F5)"), s); });
    add("game/change_server_" + suffix, 81, 24, rgba, true,
        [s] { return GameToolButton(ToolGlyph::kChangeServer, QStringLiteral("换服(F9)"), s); });
  }

  add("countdown/plaque", 280, 66, palette, false, CountdownPlaque);
  add("countdown/arrow_up_left", 62, 43, palette, false,
      [] { return CountdownArrow(ArrowDirection::kUpLeft, 62, 43); });
  add("countdown/arrow_up_right", 45, 59, palette, false,
      [] { return CountdownArrow(ArrowDirection::kUpRight, 45, 59); });
  add("countdown/arrow_down_right", 67, 43, palette, false,
      [] { return CountdownArrow(ArrowDirection::kDownRight, 67, 43); });
  add("countdown/arrow_down_left", 49, 57, palette, false,
      [] { return CountdownArrow(ArrowDirection::kDownLeft, 49, 57); });
  add("countdown/close_normal", 35, 34, rgba, false, [] { return CountdownClose(false); });
  add("countdown/close_over", 35, 34, rgba, false, [] { return CountdownClose(true); });

  add("app/icon", 48, 48, rgba, true, [] { return AppIcon(); });
  return all;
}

// The resource list sits beside the images folder; it maps "<folder>/<name>.png" under the
// "/skins" prefix to each file.
bool WriteResourceList(const QDir& images, std::vector<QString> names) {
  std::sort(names.begin(), names.end());
  QString text =
      QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/skins\">\n");
  const QString folder = images.dirName();
  for (const QString& name : names)
    text += QStringLiteral("    <file alias=\"%1.png\">%2/%1.png</file>\n").arg(name, folder);
  text += QStringLiteral("  </qresource>\n</RCC>\n");
  QFile file(
      QDir(images.absolutePath() + QStringLiteral("/..")).filePath(QStringLiteral("skins.qrc")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    return false;
  }
  return true;
}

// Qt's icon writer leaves the padding at the end of each row of the 1-bit mask as it found it in
// memory, so the same icon could come out as different bytes. Clears it in the file's one image.
bool ClearMaskPadding(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  QByteArray bytes = file.readAll();
  auto dword = [&bytes](qsizetype at) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
    return static_cast<qsizetype>(value);
  };
  if (bytes.size() < 22) return false;
  const qsizetype image = dword(18);
  if (bytes.size() < image + 40) return false;
  const qsizetype width = dword(image + 4), height = dword(image + 8) / 2;
  const qsizetype mask = image + 40 + width * height * 4;
  const qsizetype stride = (width + 31) / 32 * 4, used = (width + 7) / 8;
  if (bytes.size() < mask + stride * height) return false;
  for (qsizetype row = 0; row < height; ++row)
    for (qsizetype i = used; i < stride; ++i) bytes[mask + row * stride + i] = 0;
  return file.seek(0) && file.write(bytes) == bytes.size();
}

// The icon theme's usual sizes; the desktop picks the nearest one for menus, docks and shortcuts.
constexpr int kThemeIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

int WriteThemeIcons(const QDir& root) {
  int failures = 0;
  for (const int size : kThemeIconSizes) {
    const QString path = root.filePath(QStringLiteral("%1x%1/lanternvale.png").arg(size));
    QDir().mkpath(QFileInfo(path).path());
    const QString error = WritePng(AppIcon(size), path, PngKind::kRgba, false);
    if (!error.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      ++failures;
    }
  }
  return failures;
}

}  // namespace
}  // namespace skin_painter

int main(int argc, char** argv) {
  using namespace skin_painter;
  // Painting needs fonts but no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <images folder> [<theme icons folder>]\n", argv[0]);
    return 2;
  }
  if (!LoadFonts()) return 1;
  const QDir root(QString::fromLocal8Bit(argv[1]));
  int failures = 0;
  std::vector<QString> written;
  // Each picture, then its twin at twice the size under the "@2x" name that Qt's image loading
  // reads as a device pixel ratio of 2.
  for (const int scale : {1, 2}) {
    SetPaintScale(scale);
    for (const Picture& picture : Catalogue()) {
      const QString name = scale == 1 ? picture.name : picture.name + QStringLiteral("@2x");
      const QImage image = picture.paint();
      if (image.width() != picture.width * scale || image.height() != picture.height * scale) {
        std::fprintf(stderr, "%s: painted %dx%d, expected %dx%d\n", qPrintable(name), image.width(),
                     image.height(), picture.width * scale, picture.height * scale);
        ++failures;
        continue;
      }
      const QString path = root.filePath(name + ".png");
      QDir().mkpath(QFileInfo(path).path());
      const QString error = WritePng(image, path, picture.kind, picture.interlaced);
      if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        ++failures;
      }
      written.push_back(name);
    }
  }
  SetPaintScale(1);
  if (failures == 0 && !WriteResourceList(root, written)) ++failures;
  // The same icon as a Windows icon file (32-bit with alpha plus the 1-bit mask), for the
  // icon resource of a Windows build; the program itself uses the embedded PNG.
  const QString ico_path = root.filePath(QStringLiteral("app/icon.ico"));
  QImageWriter ico(ico_path, "ico");
  if (!ico.write(AppIcon().convertToFormat(QImage::Format_ARGB32)) || !ClearMaskPadding(ico_path)) {
    std::fprintf(stderr, "cannot write app/icon.ico: %s\n", qPrintable(ico.errorString()));
    ++failures;
  }
  if (argc == 3) failures += WriteThemeIcons(QDir(QString::fromLocal8Bit(argv[2])));
  return failures == 0 ? 0 : 1;
}
