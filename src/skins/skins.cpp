#include "skins/skins.h"

// The pictures are compiled into a static library; without a reference from code the linker
// drops their registration, so the first Load registers them explicitly.
static void RegisterSkinResources() { Q_INIT_RESOURCE(skins); }

namespace lv::skins {

QPixmap Load(const QString& name) {
  static const bool registered = (RegisterSkinResources(), true);
  (void)registered;
  return QPixmap(QStringLiteral(":/skins/") + name + QStringLiteral(".png"));
}

}  // namespace lv::skins
