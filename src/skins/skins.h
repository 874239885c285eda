// The skin pictures, embedded in the program as Qt resources (nothing is read from disk).
// Names are paths under src/skins/images without ".png", for example "launcher/background".
#pragma once

#include <QPixmap>
#include <QString>

namespace lv::skins {

// Starts decoding every picture on a thread of its own, before the toolkit is up, so that the
// windows find them ready. Optional: Load decodes whatever is not there yet by itself.
void Preload();

// The picture of that name; a null pixmap when the program carries no such picture. Needs the
// application object (a pixmap is made from the decoded picture).
QPixmap Load(const QString& name);

}  // namespace lv::skins
