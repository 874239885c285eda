#include "skins/skins.h"

namespace lv::skins {

QPixmap Load(const QString& name) { return QPixmap(QStringLiteral(":/skins/") + name + QStringLiteral(".png")); }

}  // namespace lv::skins
