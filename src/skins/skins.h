// The skin pictures, embedded in the program as Qt resources (nothing is read from disk),
// already decoded by the build (pictures/picture_file.h). Names are paths under src/skins/images
// without
// ".png", for example "launcher/background".
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace lv::skins {

// Starts unpacking every picture on a thread of its own while the windows and the browser
// engine are being built, so that the windows find them ready. Optional: Load unpacks whatever
// is not there yet.
void Preload();

// The picture of that name; a null pixmap when the program carries no such picture. Needs the
// application object (a pixmap is made from the decoded picture). On screens with more than one
// device pixel a logical pixel it is the picture painted at twice the size, with a device pixel
// ratio of 2: its logical size (deviceIndependentSize) is always the picture's own.
QPixmap Load(const QString& name);

// The painting (1 or 2) that the application's screens want. On the user-interface thread.
int PictureScale();

// The picture as Load would give it, decoded at `scale` (from PictureScale), as an image to
// paint with. Like Load, it hands a picture out once.
QImage TakeImage(const QString& name, int scale);

}  // namespace lv::skins
