// The skin pictures, embedded in the program as Qt resources (nothing is read from disk).
// Names are paths under src/skins/images without ".png", for example "launcher/background".
#pragma once

#include <QPixmap>
#include <QString>

namespace lv::skins {

// The picture of that name; a null pixmap when the program carries no such picture.
QPixmap Load(const QString& name);

}  // namespace lv::skins
