#include "launcher/launcher_skin.h"

#include <QResource>
#include <QString>

#include "core/skin_scale.h"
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
  // Named as the pictures' paintings are: "shape" at 1, "shape@2x" at 2.
  const QResource shape(
      QStringLiteral(":/launcher/%1.rects")
          .arg(QString::fromStdString(skins::PictureName("shape", layout.scale))));
  skin.shape = UnpackShape(shape.uncompressedData());
  return skin;
}

}  // namespace lv::launcher
