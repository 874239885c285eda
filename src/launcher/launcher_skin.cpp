#include "launcher/launcher_skin.h"

#include <QResource>
#include <QString>

#include "skins/skins.h"

// Compiled into a static library: registered explicitly, or the linker drops the registration.
static void RegisterShapeResources() { Q_INIT_RESOURCE(launcher_shape); }

namespace lv::launcher {

LauncherSkin MakeLauncherSkin(const SkinLayout& layout) {
  static const bool registered = (RegisterShapeResources(), true);
  (void)registered;
  LauncherSkin skin;
  skin.background = skins::TakeImage(QStringLiteral("launcher/background"), layout.scale);
  skin.notice = skins::TakeImage(QStringLiteral("launcher/notice"), layout.scale);
  const QResource shape(layout.scale > 1 ? QStringLiteral(":/launcher/shape@2x.rects")
                                         : QStringLiteral(":/launcher/shape.rects"));
  skin.shape = UnpackShape(shape.uncompressedData());
  return skin;
}

}  // namespace lv::launcher
